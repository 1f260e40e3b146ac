// The flows every advert service shares, whatever presents its adverts (the
// headless fake answers at the next frame; the desktop's house adverts draw
// panels of their own): what a load, a show and a close do, and the events
// they send.
//
// Each format has one request slot: empty -> loading -> ready, or back to
// empty when the load fails. A load fails when the network is unreachable at
// the moment it completes. A new request replaces the slot's request, and
// the answers of a replaced request are dropped: each request has its
// ticket. Showing hands the ready advert over to its presentation and leaves
// the slot empty, so the next one can load while it plays; the presentation
// ends with the closed event (a video that granted its reward sends the
// rewarded event first). Every event is posted to the main loop in the order
// it happened.
//
// A service supplies the presentation: Fill (a load) answers with Filled,
// Present (a show) answers with Rewarded and Finished, and BannerChanged
// hears every change of what the banner shows.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/services.h"

namespace eng {

class AdFlows : public AdService {
 public:
  // The message of a load that completes without a network.
  static constexpr const char* kNoNetwork = "Network error: the network is unreachable";

  enum class Phase { Empty, Loading, Ready };

  void initialize(const std::string& app_id) override { app_id_ = app_id; }
  void set_events(AdEvents events) override;
  void load_banner(const std::string& unit, BannerPosition pos, bool adaptive,
                   const AdRequest& request) override;
  void show_banner(bool show) override;
  void destroy_banner() override;
  bool banner_showing() const override { return phase(AdFormat::Banner) == Phase::Ready && banner_visible_; }
  void load_interstitial(const std::string& unit, const AdRequest& request) override;
  void destroy_interstitial() override;
  bool interstitial_ready() const override { return phase(AdFormat::Interstitial) == Phase::Ready; }
  void show_interstitial(std::function<void()> on_closed) override;
  void load_rewarded(const std::string& unit, const AdRequest& request) override;
  bool rewarded_ready() const override { return phase(AdFormat::Rewarded) == Phase::Ready; }
  void show_rewarded(std::function<void(bool earned)> on_closed) override;

  Phase phase(AdFormat f) const { return slots_[Index(f)].phase; }
  // An interstitial or a video is being presented.
  bool showing(AdFormat f) const { return shows_[Index(f)].active; }
  const std::string& app_id() const { return app_id_; }
  BannerPosition banner_position() const { return banner_position_; }
  // What a granted video reports (it changes nothing the game grants).
  double reward_amount = 1;
  std::string reward_type = "Reward";

  // The game's process ended: every advert and presentation is forgotten,
  // without events, and answers still on their way are dropped.
  virtual void end_session();

 protected:
  // Starts the load of f's current request; answer Filled(f, ticket, ...).
  virtual void Fill(AdFormat f, uint64_t ticket) = 0;
  // Presents the advert of f just shown; answer Rewarded (a video that
  // played to its end) and Finished (closed).
  virtual void Present(AdFormat f, uint64_t ticket) = 0;
  // What the banner shows may have changed (loaded, hidden, shown, destroyed).
  virtual void BannerChanged() {}
  // Called first by every load, show and destroy of the game: a presentation
  // that finds its session gone (a new engine) forgets it here.
  virtual void Refresh() {}

  void Filled(AdFormat f, uint64_t ticket, bool ok, const std::string& message = {});
  void Rewarded(uint64_t ticket);
  void Finished(AdFormat f, uint64_t ticket);
  // The player followed a presented advert out of the game.
  void LeftApplication(AdFormat f, uint64_t ticket);
  // The presentation of f with this ticket is still running.
  bool Presenting(AdFormat f, uint64_t ticket) const;
  // Sets f ready (or empty) at once, without events (a script's knob).
  void SetReady(AdFormat f, bool ready);

 private:
  struct Slot {
    Phase phase = Phase::Empty;
    uint64_t ticket = 0;
  };
  struct Playing {
    bool active = false;
    bool earned = false;
    uint64_t ticket = 0;
    std::function<void(bool)> on_closed;
  };
  static size_t Index(AdFormat f) { return static_cast<size_t>(f); }
  void Load(AdFormat f);
  void Begin(AdFormat f, std::function<void(bool)> on_closed);
  // Posts fire(events as set now) to the main loop.
  void Emit(std::function<void(const AdEvents&)> fire);

  std::array<Slot, 3> slots_;
  std::array<Playing, 3> shows_;
  uint64_t next_ticket_ = 0;
  std::shared_ptr<const AdEvents> events_ = std::make_shared<AdEvents>();
  std::string app_id_;
  BannerPosition banner_position_ = BannerPosition::Top;
  bool banner_visible_ = true;
};

}  // namespace eng
