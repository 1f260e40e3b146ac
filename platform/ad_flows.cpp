// The advert flows shared by every advert service; see ad_flows.h.
#include "platform/ad_flows.h"

#include <utility>

namespace eng {

namespace {

// With no network service registered, the network counts as unreachable, so a load then fails.
bool Reachable() {
  const auto& net = Services::get().network;
  return net && net->reachable();
}

}  // namespace

void AdFlows::set_events(AdEvents events) {
  events_ = std::make_shared<const AdEvents>(std::move(events));
}

void AdFlows::Emit(std::function<void(const AdEvents&)> fire) {
  // The closure holds its own reference to the current set, so an event already posted still
  // reaches the handlers that were set when it happened, even if set_events swaps them first.
  Services::post([events = events_, fire = std::move(fire)] { fire(*events); });
}

void AdFlows::Load(AdFormat f) {
  Refresh();
  Slot& s = slots_[Index(f)];
  s.phase = Phase::Loading;
  // Phase and ticket are both set before Fill, because Filled checks them and an answer given from
  // inside Fill would otherwise be dropped.
  s.ticket = ++next_ticket_;
  Fill(f, s.ticket);
}

void AdFlows::load_banner(const std::string&, BannerPosition pos, bool, const AdRequest&) {
  banner_position_ = pos;
  banner_visible_ = true;  // a new banner shows itself once loaded
  Load(AdFormat::Banner);
  BannerChanged();
}

void AdFlows::show_banner(bool show) {
  Refresh();
  banner_visible_ = show;
  BannerChanged();
}

void AdFlows::destroy_banner() {
  Refresh();
  Slot& s = slots_[Index(AdFormat::Banner)];
  s.phase = Phase::Empty;
  s.ticket = ++next_ticket_;  // a load on its way is dropped
  BannerChanged();
}

void AdFlows::load_interstitial(const std::string&, const AdRequest&) {
  Load(AdFormat::Interstitial);
}

void AdFlows::destroy_interstitial() {
  Refresh();
  Slot& s = slots_[Index(AdFormat::Interstitial)];
  s.phase = Phase::Empty;
  s.ticket = ++next_ticket_;
}

void AdFlows::load_rewarded(const std::string&, const AdRequest&) {
  Load(AdFormat::Rewarded);
}

void AdFlows::show_interstitial(std::function<void()> on_closed) {
  // An empty callback stays empty instead of being wrapped: the wrapper would pass the test in
  // Finished and then call an empty function.
  Begin(AdFormat::Interstitial, on_closed
                                    ? std::function<void(bool)>([cb = std::move(on_closed)](bool) { cb(); })
                                    : std::function<void(bool)>());
}

void AdFlows::show_rewarded(std::function<void(bool earned)> on_closed) {
  Begin(AdFormat::Rewarded, std::move(on_closed));
}

void AdFlows::Begin(AdFormat f, std::function<void(bool)> on_closed) {
  Refresh();
  Slot& s = slots_[Index(f)];
  // In this case on_closed is dropped without being called.
  if (s.phase != Phase::Ready || showing(f)) return;  // nothing to show
  s.phase = Phase::Empty;                             // used up: the next one may load meanwhile
  // The show keeps the ticket of its own load. If the advert loaded with ticket 5 is playing and a
  // new load takes 6, Finished with 5 still matches here, while Filled with 6 matches the slot.
  shows_[Index(f)] = Playing{true, false, s.ticket, std::move(on_closed)};
  Emit([f](const AdEvents& e) {
    if (e.opened) e.opened(f);
  });
  if (f == AdFormat::Rewarded)
    Emit([](const AdEvents& e) {
      if (e.started) e.started();
    });
  Present(f, s.ticket);
}

void AdFlows::Filled(AdFormat f, uint64_t ticket, bool ok, const std::string& message) {
  Slot& s = slots_[Index(f)];
  if (s.ticket != ticket || s.phase != Phase::Loading) return;  // replaced or destroyed meanwhile
  std::string why = message;
  // Only a successful answer is overruled here; a load that failed by itself keeps its own
  // message.
  if (ok && !Reachable()) {
    ok = false;
    why = kNoNetwork;
  }
  s.phase = ok ? Phase::Ready : Phase::Empty;
  if (ok)
    Emit([f](const AdEvents& e) {
      if (e.loaded) e.loaded(f);
    });
  else
    Emit([f, why](const AdEvents& e) {
      if (e.failed) e.failed(f, why);
    });
  if (f == AdFormat::Banner) BannerChanged();
}

bool AdFlows::Presenting(AdFormat f, uint64_t ticket) const {
  const Playing& sh = shows_[Index(f)];
  return sh.active && sh.ticket == ticket;
}

void AdFlows::Rewarded(uint64_t ticket) {
  Playing& sh = shows_[Index(AdFormat::Rewarded)];
  // One reward at most for each show, and none once Finished has cleared it.
  if (!Presenting(AdFormat::Rewarded, ticket) || sh.earned) return;
  sh.earned = true;
  Emit([amount = reward_amount, type = reward_type](const AdEvents& e) {
    if (e.rewarded) e.rewarded(amount, type);
  });
}

void AdFlows::Finished(AdFormat f, uint64_t ticket) {
  if (!Presenting(f, ticket)) return;
  Playing sh = std::move(shows_[Index(f)]);
  // Moving leaves the active flag set, so the entry is reset by hand; a second Finished with this
  // ticket then does nothing.
  shows_[Index(f)] = Playing{};
  Emit([f](const AdEvents& e) {
    if (e.closed) e.closed(f);
  });
  // Posted after the closed event; earned is false unless Rewarded came before the close.
  if (sh.on_closed) Services::post([cb = std::move(sh.on_closed), earned = sh.earned] { cb(earned); });
}

void AdFlows::LeftApplication(AdFormat f, uint64_t ticket) {
  if (!Presenting(f, ticket)) return;
  Emit([f](const AdEvents& e) {
    if (e.left_application) e.left_application(f);
  });
}

void AdFlows::SetReady(AdFormat f, bool ready) {
  Slot& s = slots_[Index(f)];
  s.phase = ready ? Phase::Ready : Phase::Empty;
  s.ticket = ++next_ticket_;  // a load on its way no longer counts
  if (f == AdFormat::Banner) BannerChanged();
}

void AdFlows::end_session() {
  // The ticket counter runs on instead of restarting, so a late answer from the ended session
  // cannot match a new request.
  for (Slot& s : slots_) s = Slot{Phase::Empty, ++next_ticket_};
  for (Playing& sh : shows_) sh = Playing{};
  banner_visible_ = true;
  BannerChanged();
}

}  // namespace eng
