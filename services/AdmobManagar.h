// AdmobManagar: the advert manager, made at launch and kept for the run. It
// loads adverts through the platform's advert service (eng::AdService),
// shows the table's banner, the interstitials of the occasions and the
// rewarded videos the player asks for, and hands a video's reward to the
// screen that asked for it. Adverts need the network: without it every show
// request does nothing.
//
// Each service event is logged as one line (see the table in
// AdmobManagar.cpp) and handled on the main loop.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/behaviour.h"
#include "platform/node.h"
#include "platform/services.h"

// Whether the build asks for test adverts (CMake QUILLANE_AD_TEST_MODE).
#ifndef QUILLANE_AD_TEST_MODE
#define QUILLANE_AD_TEST_MODE 0
#endif

// The receiver of a video's reward: an action and the screen it belongs to.
// A receiver whose screen is destroyed by the time the video closes is
// skipped: it never runs on a destroyed object.
class RewardedVideoOnClose {
 public:
  RewardedVideoOnClose() = default;
  // screen null: an action that belongs to no screen, always run.
  RewardedVideoOnClose(eng::Behaviour* screen, std::function<void()> action, std::string name = {});
  explicit operator bool() const { return static_cast<bool>(action_); }
  bool ScreenAlive() const { return !has_screen_ || screen_.get() != nullptr; }
  // Runs the action when its screen still lives; false when it was skipped.
  bool Invoke() const;
  const std::string& name() const { return name_; }

 private:
  std::function<void()> action_;
  eng::Weak<eng::Behaviour> screen_;
  bool has_screen_ = false;
  std::string name_;
};

class AdmobManagar : public eng::Behaviour {
 public:
  static inline AdmobManagar* Inst = nullptr;
  // Set by a requester just before ShowRewardBasedVideo(); the show takes it
  // over for that video (and leaves this empty), so the reward goes to the
  // screen that asked for that video and to no later one.
  static inline RewardedVideoOnClose rewardedOnClose;

  bool isTesting = QUILLANE_AD_TEST_MODE != 0;
  // The application and unit identifiers outside test mode (settings of the build).
  std::string AN_appid = "quillane-house-app";
  std::string AN_bannerid = "quillane-house-banner";
  std::string AN_interstialid = "quillane-house-interstitial";
  std::string AN_rewadid = "quillane-house-rewarded";
  // The identifiers in use, chosen at start.
  std::string appId, bannerUnitId, interstialUnitId, rewardUnitId;
  // The test request's second test device (a setting; not this device's id).
  std::string testDeviceId = "quillane-test-device-0001";

  struct BannerView {
    eng::BannerPosition position;
    bool isSmart;
  };
  std::optional<BannerView> _bannerView;            // the current banner, or none
  bool _interstitial = false;                       // an interstitial has been requested (and not yet shown)
  std::weak_ptr<eng::AdService> _rewardBasedVideo;  // the service's single rewarded-video object
  bool isRewarddd = false;                          // the current video has granted its reward

  AdmobManagar() { has_update = false; }
  void Awake() override;
  void Start() override;  // the identifiers, the service, the first requests
  void OnDestroy() override;

  virtual void ShowBanner(eng::BannerPosition _position, bool isSmart);
  virtual void ShowHideBanner(bool isShow);
  virtual void DestroyBanner();
  virtual void ShowInterstial();
  virtual void ShowRewardBasedVideo();
  // A rewarded video is loaded. After a failed load it asks for the next one,
  // so a player who was offline finds a video when trying again.
  virtual bool isRewardAvailable();

  // The request every load carries: empty, or the test settings in test mode.
  eng::AdRequest CreateAdRequest() const;

  // The service's events.
  void HandleLoaded(eng::AdFormat f);
  void HandleFailedToLoad(eng::AdFormat f, const std::string& message);
  void HandleOpened(eng::AdFormat f);
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(double amount, const std::string& type);
  void HandleClosed(eng::AdFormat f);
  void HandleLeftApplication(eng::AdFormat f);

 private:
  eng::AdService* Service() const;
  void RequestBanner(eng::BannerPosition position, bool isSmart);
  void RequestInterstitial();
  void RequestRewardBasedVideo();

  // The receiver of the video now showing, taken from rewardedOnClose.
  RewardedVideoOnClose videoReceiver_;
  bool rewardedLoadFailed_ = false;  // the last video load failed; none is on its way
};

// Makes the kept "AdmobManagar" node under the engine's root (launch).
AdmobManagar* CreateAdmobManagar();
