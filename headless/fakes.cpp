// The service fakes: records and knob-driven answers, posted to the main loop.
#include "headless/fakes.h"

#include <fmt/format.h>

namespace eng {

namespace {

// The posted answer keeps its fake alive; a fake not held by a shared_ptr
// (a test's local) must outlive the frame that runs it.
template <class T>
std::shared_ptr<T> keep(T* fake) {
  // The lock succeeds only when a shared_ptr already owns the fake; the posted lambda then shares
  // that ownership.
  if (auto self = fake->weak_from_this().lock()) return self;
  // This aliasing constructor yields a pointer that owns nothing, so dropping the posted lambda
  // never deletes a fake that lives on the stack.
  return std::shared_ptr<T>(std::shared_ptr<T>(), fake);
}

}  // namespace

void FakeAds::initialize(const std::string& app_id) {
  record("initialize " + app_id);
  AdFlows::initialize(app_id);
}

void FakeAds::record(std::string call) {
  keep_recent(calls, std::move(call), kFakeRecords);
}

void FakeAds::load_banner(const std::string& unit, BannerPosition pos, bool adaptive, const AdRequest& request) {
  record(
      fmt::format("load_banner {} {} {}", unit, static_cast<int>(pos), adaptive ? "adaptive" : "standard"));
  keep_recent(requests, request, kFakeRecords);
  banner_position = pos;
  AdFlows::load_banner(unit, pos, adaptive, request);
}

void FakeAds::show_banner(bool show) {
  record(show ? "show_banner" : "hide_banner");
  AdFlows::show_banner(show);
}

void FakeAds::destroy_banner() {
  record("destroy_banner");
  AdFlows::destroy_banner();
}

void FakeAds::load_interstitial(const std::string& unit, const AdRequest& request) {
  record("load_interstitial " + unit);
  keep_recent(requests, request, kFakeRecords);
  AdFlows::load_interstitial(unit, request);
}

void FakeAds::destroy_interstitial() {
  record("destroy_interstitial");
  AdFlows::destroy_interstitial();
}

void FakeAds::show_interstitial(std::function<void()> on_closed) {
  record("show_interstitial");
  // Readiness is read before the base class handles the show. A show with nothing ready still
  // appears in calls but leaves this count alone.
  if (interstitial_ready()) ++interstitials_shown;
  AdFlows::show_interstitial(std::move(on_closed));
}

void FakeAds::load_rewarded(const std::string& unit, const AdRequest& request) {
  record("load_rewarded " + unit);
  keep_recent(requests, request, kFakeRecords);
  AdFlows::load_rewarded(unit, request);
}

void FakeAds::show_rewarded(std::function<void(bool earned)> on_closed) {
  record("show_rewarded");
  if (rewarded_ready()) ++rewarded_shown;
  AdFlows::show_rewarded(std::move(on_closed));
}

void FakeAds::Fill(AdFormat f, uint64_t ticket) {
  // The knob is read when the load is made, not when the answer arrives: changing it before the
  // next frame affects later loads only.
  const bool fills = f == AdFormat::Banner         ? banner_fills
                     : f == AdFormat::Interstitial ? interstitial_fills
                                                   : rewarded_fills;
  // The ticket goes back unchanged with the answer, and a load that does not fill carries kNoFill
  // as its message.
  Services::post([self = keep(this), f, ticket, fills] { self->Filled(f, ticket, fills, fills ? "" : kNoFill); });
}

// Played to its end (or closed) at once: the events, posted in order, all
// reach the game at the next frame.
void FakeAds::Present(AdFormat f, uint64_t ticket) {
  // The reward is reported ahead of the finish. An interstitial, or a video with rewarded_earns
  // off, gets the finish alone.
  if (f == AdFormat::Rewarded && rewarded_earns) Rewarded(ticket);
  Finished(f, ticket);
}

void FakeGameService::sign_in(std::function<void(bool ok)> done) {
  ++sign_in_attempts;
  const bool ok = sign_in_ok;
  // The session changes when the posted task runs, so a save_game made right after a first
  // sign_in, in the same frame, still fails. A refused attempt also ends a session that was open.
  // The task is posted even without a callback, because it has this state to set.
  Services::post([self = keep(this), ok, cb = std::move(done)] {
    self->is_signed_in = ok;
    if (cb) cb(ok);
  });
}

void FakeGameService::save_game(const std::string& name, const std::string& data,
                                std::function<void(bool)> done) {
  const bool ok = cloud_ok && is_signed_in;
  // The cloud is written at once and only the answer waits, so a load_game later in the same frame
  // already sees the new data.
  if (ok) saved[name] = data;
  if (done) Services::post([ok, cb = std::move(done)] { cb(ok); });
}

void FakeGameService::load_game(const std::string& name,
                                std::function<void(bool ok, std::string data)> done) {
  const bool ok = cloud_ok && is_signed_in;
  auto it = saved.find(name);
  // A name never saved is no failure: it answers ok with empty data. When the cloud is off or
  // nobody is signed in, the data is empty too, but ok is false. The text is copied now, so a save
  // made before the answer arrives does not alter it.
  std::string data = ok && it != saved.end() ? it->second : std::string();
  if (done) Services::post([ok, data = std::move(data), cb = std::move(done)] { cb(ok, data); });
}

void FakeAnalytics::check_dependencies(std::function<void(bool ok)> done) {
  if (done) Services::post([ok = dependencies_ok, cb = std::move(done)] { cb(ok); });
}

void FakePicturePicker::pick(bool camera, int max_size, std::function<void(std::string path)> done) {
  keep_recent(requests, Request{camera, max_size}, kFakeRecords);
  // The path is captured at the call, so a script must set result before the game asks for a
  // picture.
  if (done) Services::post([path = result, cb = std::move(done)] { cb(path); });
}

void FakeWebDownload::fetch_picture(const std::string& url,
                                    std::function<void(std::shared_ptr<Bitmap>)> done) {
  keep_recent(urls, url, kFakeRecords);
  // The callback receives the same Bitmap that result points to, not a copy of its pixels; a
  // change made through either pointer shows in both.
  if (done) Services::post([pic = result, cb = std::move(done)] { cb(pic); });
}

FakeServices install_fakes() {
  FakeServices f;
  f.ads = std::make_shared<FakeAds>();
  f.game = std::make_shared<FakeGameService>();
  f.analytics = std::make_shared<FakeAnalytics>();
  f.share = std::make_shared<FakeShareSheet>();
  f.picker = std::make_shared<FakePicturePicker>();
  f.toasts = std::make_shared<FakeToasts>();
  f.vibration = std::make_shared<FakeVibration>();
  f.network = std::make_shared<FakeNetwork>();
  f.browser = std::make_shared<FakeBrowser>();
  f.packages = std::make_shared<FakePackageQuery>();
  f.download = std::make_shared<FakeWebDownload>();
  f.device = std::make_shared<FakeDeviceId>();
  // The services get the same objects the returned handles point to, which is why turning a knob
  // on a handle steers the running game. The list is positional, so its order must match the
  // members Services::install expects.
  Services::install({f.ads, f.game, f.analytics, f.share, f.picker, f.toasts, f.vibration, f.network,
                     f.browser, f.packages, f.download, f.device});
  return f;
}

void EndAppSession(const FakeServices& f) {
  // Cleared directly, with no callback to the game. The saved map stays, so after a new sign-in
  // load_game finds what was stored before the relaunch.
  if (f.game) f.game->is_signed_in = false;
  if (f.ads) f.ads->end_session();
}

}  // namespace eng
