// The advert manager: start-up, the banner, interstitials, rewarded videos
// with their reward routing, and the service's events, each logged:
//
//   banner        "HandleAdLoaded event received", "HandleFailedToReceiveAd event received with message: " +
//   m,
//                 "HandleAdOpened event received", "HandleAdClosed event received",
//                 "HandleAdLeftApplication event received"
//   interstitial  "HandleInterstitialLoaded event received",
//                 "HandleInterstitialFailedToLoad event received with message: " + m,
//                 "HandleInterstitialOpened event received", "HandleInterstitialClosed event received",
//                 "HandleInterstitialLeftApplication event received"
//   video         "HandleRewardBasedVideoLoaded event received",
//                 "HandleRewardBasedVideoFailedToLoad event received with message: " + m,
//                 "HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event
//                 received", "HandleRewardBasedVideoClosed event received", "HandleRewardBasedVideoRewarded
//                 event received for " + amount + " " + type, "HandleRewardBasedVideoLeftApplication event
//                 received"
#include "services/AdmobManagar.h"

#include <fmt/format.h>

#include <utility>

#include "lobby/QuestManager.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "services/GPGSIds.h"
#include "services/LeaderboardManager.h"

namespace {

// The house service's identifiers for test adverts.
constexpr const char* kTestAppId = "quillane-house-test-app";
constexpr const char* kTestBannerId = "quillane-house-test-banner";
constexpr const char* kTestInterstitialId = "quillane-house-test-interstitial";
constexpr const char* kTestRewardedId = "quillane-house-test-rewarded";

// A missing network service counts as offline.
bool NetworkReachable() {
  const auto& net = eng::Services::get().network;
  return net && net->reachable();
}

// The event's name in the log, by format: banner, interstitial, video.
const char* Subject(eng::AdFormat f, const char* banner, const char* interstitial, const char* video) {
  // Rewarded leaves the switch for the shared return, so a value outside the three cases also gets
  // the video name.
  switch (f) {
    case eng::AdFormat::Banner:
      return banner;
    case eng::AdFormat::Interstitial:
      return interstitial;
    case eng::AdFormat::Rewarded:
      break;
  }
  return video;
}

// Adds the common ending, so "HandleAdOpened" is logged as "HandleAdOpened event received".
// Failures and rewards carry details and build their own lines.
void Received(const std::string& event) {
  eng::log::info(event + " event received");
}

}  // namespace

// ---- The reward's receiver ----

RewardedVideoOnClose::RewardedVideoOnClose(eng::Behaviour* screen, std::function<void()> action,
                                           std::string name)
    : action_(std::move(action)), screen_(screen), has_screen_(screen != nullptr), name_(std::move(name)) {}

// False means that nothing ran, either for want of an action or because the screen is gone.
// HandleClosed tests the receiver first to tell the two apart.
bool RewardedVideoOnClose::Invoke() const {
  if (!action_ || !ScreenAlive()) return false;
  auto action = action_;  // a copy: the action may replace the receiver that holds it
  action();
  return true;
}

// ---- Start-up ----

AdmobManagar* CreateAdmobManagar() {
  eng::Node* n = eng::Engine::get().root()->create_child("AdmobManagar");
  return n->add<AdmobManagar>();
}

void AdmobManagar::Awake() {
  Inst = this;
}

void AdmobManagar::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

// A borrowed pointer that callers use without a null check, so the advert service must be in place
// before Start runs.
eng::AdService* AdmobManagar::Service() const {
  return eng::Services::get().ads.get();
}

void AdmobManagar::Start() {
  // The ids are chosen before anything else, because initialize and each load request below read
  // them.
  if (isTesting) {
    appId = kTestAppId;
    bannerUnitId = kTestBannerId;
    interstialUnitId = kTestInterstitialId;
    rewardUnitId = kTestRewardedId;
  } else {
    appId = AN_appid;
    bannerUnitId = AN_bannerid;
    interstialUnitId = AN_interstialid;
    rewardUnitId = AN_rewadid;
  }
  eng::AdService* ads = Service();
  ads->initialize(appId);
  _rewardBasedVideo = eng::Services::get().ads;
  // The handlers reach this manager while it lives; a late event of a closed game finds none.
  eng::Weak<AdmobManagar> self(this);
  eng::AdEvents e;
  e.loaded = [self](eng::AdFormat f) {
    if (auto* m = self.get()) m->HandleLoaded(f);
  };
  e.failed = [self](eng::AdFormat f, const std::string& message) {
    if (auto* m = self.get()) m->HandleFailedToLoad(f, message);
  };
  e.opened = [self](eng::AdFormat f) {
    if (auto* m = self.get()) m->HandleOpened(f);
  };
  e.started = [self] {
    if (auto* m = self.get()) m->HandleRewardBasedVideoStarted();
  };
  e.rewarded = [self](double amount, const std::string& type) {
    if (auto* m = self.get()) m->HandleRewardBasedVideoRewarded(amount, type);
  };
  e.closed = [self](eng::AdFormat f) {
    if (auto* m = self.get()) m->HandleClosed(f);
  };
  e.left_application = [self](eng::AdFormat f) {
    if (auto* m = self.get()) m->HandleLeftApplication(f);
  };
  // The handlers go in before the first two requests, so even an early failure reaches
  // HandleFailedToLoad and is remembered for a retry.
  ads->set_events(std::move(e));
  RequestInterstitial();
  RequestRewardBasedVideo();
}

eng::AdRequest AdmobManagar::CreateAdRequest() const {
  eng::AdRequest r;
  // Outside testing the request goes out with its defaults; the fields below are filled for test
  // adverts only.
  if (!isTesting) return r;
  r.test_devices = {"SIMULATOR", testDeviceId};
  r.keywords = {"game"};
  r.gender = eng::AdRequest::Gender::Male;
  r.birthday = eng::AdRequest::Date{1985, 1, 1};
  r.child_directed = false;
  r.extras = {{"color_bg", "9B30FF"}};
  return r;
}

// ---- Banner ----

void AdmobManagar::ShowBanner(eng::BannerPosition _position, bool isSmart) {
  // An offline call is dropped and not kept for later, so the caller has to ask again.
  if (NetworkReachable()) RequestBanner(_position, isSmart);
}

void AdmobManagar::RequestBanner(eng::BannerPosition position, bool isSmart) {
  eng::AdService* ads = Service();
  // There is one banner at a time, so the previous one is destroyed before the new position and
  // size are recorded. _bannerView is set from the request on, whether or not an advert has
  // loaded.
  if (_bannerView) ads->destroy_banner();
  _bannerView = BannerView{position, isSmart};
  ads->load_banner(bannerUnitId, position, isSmart, CreateAdRequest());
}

void AdmobManagar::ShowHideBanner(bool isShow) {
  // Does nothing until a banner has been requested, so the score and result screens can call it at
  // any time. A hide made before that is not remembered for a later banner.
  if (_bannerView) Service()->show_banner(isShow);
}

void AdmobManagar::DestroyBanner() {
  if (!_bannerView) return;
  Service()->destroy_banner();
  // Emptied so that later show, hide or destroy calls are ignored until the next RequestBanner.
  _bannerView.reset();
}

// ---- Interstitial ----

void AdmobManagar::ShowInterstial() {
  if (!NetworkReachable()) return;
  eng::AdService* ads = Service();
  if (ads->interstitial_ready()) {
    _interstitial = false;  // shown: used up
    ads->show_interstitial(nullptr);
  } else {
    // Nothing is shown this time; the request prepares an advert for a later call.
    RequestInterstitial();
  }
}

void AdmobManagar::RequestInterstitial() {
  eng::AdService* ads = Service();
  // The flag is true from the request until the advert is shown, so one that is still loading or
  // was never shown is destroyed before its replacement. After a showing the flag is false, and
  // the reload on close skips this step.
  if (_interstitial) ads->destroy_interstitial();
  _interstitial = true;
  ads->load_interstitial(interstialUnitId, CreateAdRequest());
}

// ---- Rewarded video ----

bool AdmobManagar::isRewardAvailable() {
  eng::AdService* ads = Service();
  if (ads->rewarded_ready()) return true;
  // Callers may poll this: a new load starts only after a failure, and the request clears the
  // flag, so repeated calls do not pile up requests. The answer is still false on the call that
  // starts the load.
  if (rewardedLoadFailed_ && NetworkReachable()) RequestRewardBasedVideo();
  return false;
}

void AdmobManagar::ShowRewardBasedVideo() {
  // The receiver belongs to this request alone, shown or not.
  RewardedVideoOnClose receiver = std::move(rewardedOnClose);
  // A moved-from receiver is not guaranteed to be empty, so it is replaced explicitly. Otherwise a
  // later video could run the action of this one.
  rewardedOnClose = RewardedVideoOnClose();
  eng::AdService* ads = Service();
  if (!NetworkReachable() || !ads->rewarded_ready()) return;
  // Kept apart from rewardedOnClose, so a screen that sets a new receiver during the video does
  // not change who gets this reward. Stored before the video is shown, so the close event finds
  // it.
  videoReceiver_ = std::move(receiver);
  ads->show_rewarded(nullptr);
}

void AdmobManagar::RequestRewardBasedVideo() {
  // Cleared before the load, so a failure reported during the call itself is not wiped out.
  rewardedLoadFailed_ = false;
  Service()->load_rewarded(rewardUnitId, CreateAdRequest());
}

// ---- Events ----

void AdmobManagar::HandleLoaded(eng::AdFormat f) {
  Received(Subject(f, "HandleAdLoaded", "HandleInterstitialLoaded", "HandleRewardBasedVideoLoaded"));
}

void AdmobManagar::HandleFailedToLoad(eng::AdFormat f, const std::string& message) {
  const char* name = Subject(f, "HandleFailedToReceiveAd", "HandleInterstitialFailedToLoad",
                             "HandleRewardBasedVideoFailedToLoad");
  eng::log::info(std::string(name) + " event received with message: " + message);
  // Only the video needs the mark, for the retry in isRewardAvailable. An interstitial is
  // requested again by the next ShowInterstial that finds none ready.
  if (f == eng::AdFormat::Rewarded) rewardedLoadFailed_ = true;
}

void AdmobManagar::HandleOpened(eng::AdFormat f) {
  Received(Subject(f, "HandleAdOpened", "HandleInterstitialOpened", "HandleRewardBasedVideoOpened"));
}

void AdmobManagar::HandleRewardBasedVideoStarted() {
  Received("HandleRewardBasedVideoStarted");
  // A reward earned in an earlier video must not count for this one.
  isRewarddd = false;
}

void AdmobManagar::HandleRewardBasedVideoRewarded(double amount, const std::string& type) {
  if (LeaderboardManager::Inst) LeaderboardManager::Inst->IncrementEvent(GPGSIds::event_watch_reward_video);
  eng::log::info(fmt::format("HandleRewardBasedVideoRewarded event received for {} {}", amount, type));
  // Only noted here; the receiver runs in HandleClosed, once the video is out of the way.
  isRewarddd = true;
}

void AdmobManagar::HandleClosed(eng::AdFormat f) {
  Received(Subject(f, "HandleAdClosed", "HandleInterstitialClosed", "HandleRewardBasedVideoClosed"));
  if (f == eng::AdFormat::Interstitial) {
    // Offline the reload is left out, and the next ShowInterstial with a network makes the request
    // instead.
    if (NetworkReachable()) RequestInterstitial();
    return;
  }
  if (f != eng::AdFormat::Rewarded) return;
  // Taken out before the action runs, so an action that starts another video does not have its new
  // receiver overwritten. A video closed without a reward drops its receiver here too.
  RewardedVideoOnClose receiver = std::move(videoReceiver_);
  videoReceiver_ = RewardedVideoOnClose();
  // Started, rewarded, closed arrives here with true and pays; started, closed arrives with false
  // and pays nothing.
  if (isRewarddd) {
    // The quest counts the watched video even when the screen that asked for it is gone.
    if (QuestManager::Inst) QuestManager::Inst->UpdateQuest(QuestType::WatchVideo, 1, Varient::Classic);
    if (receiver && !receiver.Invoke())
      eng::log::info("Rewarded video: the screen that asked for it is gone; its reward " +
                     (receiver.name().empty() ? std::string("receiver") : receiver.name()) + " is skipped");
  }
  // A video serves for one showing, so the next is loaded whether or not a reward was earned.
  // There is no network check here: a reported failure sets rewardedLoadFailed_, and
  // isRewardAvailable tries again.
  RequestRewardBasedVideo();
}

void AdmobManagar::HandleLeftApplication(eng::AdFormat f) {
  Received(Subject(f, "HandleAdLeftApplication", "HandleInterstitialLeftApplication",
                   "HandleRewardBasedVideoLeftApplication"));
}
