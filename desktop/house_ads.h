// The desktop's advert service. No advertising network serves this
// platform, so the game shows adverts of its own, house adverts, through the
// advert flows every service shares (platform/ad_flows.h): the same events,
// the same loads and closes as anywhere else.
//
// - A load takes a short time drawn from the run's random source and fails
//   when the network service says the network is unreachable (the desktop's
//   reads the machine's interfaces; a headless run's follows `network on|off`).
// - An interstitial is a full-window panel with a tip or a feature of the
//   game; its close button shows after a short moment.
// - A rewarded video is a full-window presentation of the game, about 15 s,
//   with a countdown; it grants its reward when the countdown ends, and
//   closing it before then ends it without the reward.
// - The banner is a slim strip at the top right (or where it is asked for);
//   it takes no taps.
// Nothing leaves the game: a request's test settings are dropped unread, and
// no identifier of the player or the device is read.
//
// The adverts are drawn by the game's own node tree, on a layer kept under
// the engine's root above every scene (the renderer draws the whole root).
// Node paths, from the root:
//
//   /HouseAds                       HouseAdLayer: owns the service's timers
//     adBanner                      the banner, while one is loaded and not hidden
//       Tag Title Text
//     adInterstitial                while an interstitial shows; KeyFocus (adCloseBtn; back closes once
//     shown)
//       Backdrop                    takes every tap
//       Panel
//         Tag Picture Title Text
//       Wait                        seconds left before the close button
//       adCloseBtn                  TAP: close (shown after Timing::close_after)
//     adRewarded                    while a video plays; KeyFocus (adCloseBtn; back closes)
//       Backdrop                    takes every tap
//       Tag
//       Screen                      the video's frame
//         Slide                     the slide now showing, faded in
//           Picture Title Text
//       Countdown                   "Reward in N s", then "Reward earned!"
//       Progress/Fill               fill follows the time played
//       adCloseBtn                  TAP: close; before the end, without the reward
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ad_flows.h"
#include "platform/behaviour.h"
#include "platform/node.h"

namespace eng::desktop {

class HouseAdLayer;

class HouseAds : public AdFlows, public std::enable_shared_from_this<HouseAds> {
 public:
  struct Timing {
    float load_min = 0.6f, load_max = 1.8f;  // seconds a load takes, drawn between the two (equal: no draw)
    double close_after = 2.5;                // seconds before an interstitial can be closed
    double video_seconds = 15;               // a rewarded video's length
  };
  static constexpr const char* kLayerName = "HouseAds";

  HouseAds() { reward_type = "chips"; }
  explicit HouseAds(Timing timing) : HouseAds() { timing_ = timing; }
  const Timing& timing() const { return timing_; }

  void end_session() override;
  // Closes what is presented (the close button's tap, the back key). An
  // interstitial closes only once its button shows; false when nothing closed.
  bool CloseShown();
  // The layer under the engine's root, made when first needed (again after
  // the engine was reset: what the old one held is forgotten).
  Node* Layer();

 protected:
  void Fill(AdFormat f, uint64_t ticket) override;
  void Present(AdFormat f, uint64_t ticket) override;
  void BannerChanged() override;
  void Refresh() override;

 private:
  void PresentInterstitial(uint64_t ticket);
  void PresentRewarded(uint64_t ticket);
  void TickRewarded(uint64_t ticket);
  void End(AdFormat f, uint64_t ticket);

  Timing timing_;
  Weak<HouseAdLayer> layer_;
  Weak<Node> shown_;  // the interstitial's or the video's panel
  AdFormat shown_format_ = AdFormat::Interstitial;
  uint64_t shown_ticket_ = 0;
  double shown_at_ = 0;  // clock time the presentation began
  bool close_ready_ = false;
  bool had_layer_ = false;  // a layer was made; its loss means a new engine
  int next_tip_ = 0;
  int next_banner_ = 0;
};

}  // namespace eng::desktop
