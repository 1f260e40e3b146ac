// The advert manager through the fake advert service and the shared flows:
// its start-up and identifiers, the test request, every log line, the
// network gate, the interstitial that loads for the next occasion, the
// reward routing (two videos in a row, an early close after a rewarded one,
// a receiver whose screen is gone, a receiver used once), the retry after a
// failed video load, and the banner across the table's screens and the lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless/runner.h"
#include "headless/simulator.h"
#include "game/Scenes.h"
#include "lobby/QuestManager.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/random.h"
#include "scoring/WinUI.h"
#include "services/AdmobManagar.h"
#include "services/GPGSIds.h"
#include "services/LeaderboardManager.h"
#include "table/GS.h"
#include "table/PlayUI.h"

namespace {

using eng::AdFormat;

// Counts a watched video only when type, amount and variant are all as expected, so a call with a
// wrong amount leaves the count short and fails the test.
struct QuestSpy : QuestManager {
  int videos = 0;
  void UpdateQuest(QuestType t, int64_t v, Varient var) override {
    if (t == QuestType::WatchVideo && v == 1 && var == Varient::Classic) ++videos;
  }
};

struct LeaderboardSpy : LeaderboardManager {
  std::vector<std::string> events;
  // Adds the id once per unit of the amount, so the size of events checks the amounts as well as
  // the calls.
  void IncrementEvent(const std::string& id, int by) override { events.insert(events.end(), by, id); }
};

// A screen that asks for videos and counts its rewards.
struct Asker : eng::Behaviour {
  int rewards = 0;
  void Ask() {
    // The receiver is static and has to be in place before the show. It carries its owner, by
    // which the manager can tell at the close that the screen is gone, and a name for the log line
    // written then.
    AdmobManagar::rewardedOnClose = RewardedVideoOnClose(
        this, [this] { ++rewards; }, "Asker.reward");
    AdmobManagar::Inst->ShowRewardBasedVideo();
  }
};

class AdManager : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder named after the test keeps saved data from passing between tests; it is also
    // emptied first, in case an earlier run stopped before its TearDown.
    dir = std::filesystem::path(::testing::TempDir()) /
          ("quillane-ads-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    // The queued draws and the captured log belong to the process, not to the harness, so
    // leftovers of an earlier test are dropped before anything starts.
    eng::Random::instance().clear_queued();
    eng::log::take_captured();
    eng::HarnessOptions o;
    o.seed = 3;
    o.data_dir = dir.string();
    // Starts without a table; the banner test opens its own.
    o.open_table = false;
    h = std::make_unique<eng::Harness>(o);
    eng::Node* root = eng::Engine::get().root();
    quests = root->create_child("QuestSpy")->add<QuestSpy>();
    board = root->create_child("LeaderboardSpy")->add<LeaderboardSpy>();
    h->advance_frames(2);  // the first loads fill
  }
  void TearDown() override {
    h.reset();
    // The static receiver may still hold a callback that captured an Asker destroyed with the
    // harness, so it is emptied before the next test.
    AdmobManagar::rewardedOnClose = RewardedVideoOnClose();
    eng::Random::instance().clear_queued();
    std::filesystem::remove_all(dir);
  }

  eng::FakeAds& ads() { return *h->fakes().ads; }
  AdmobManagar& manager() { return *AdmobManagar::Inst; }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    // Taking the log also empties it, so each call returns what was logged since the last one, and
    // a bare Lines() serves to discard. Lines of other levels are dropped; 6 is the length of the
    // "info: " prefix.
    for (const auto& l : eng::log::take_captured())
      if (l.starts_with("info: ")) out.push_back(l.substr(6));
    return out;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Matches the whole recorded text, identifiers included, and counts from the harness's start
  // unless a test has cleared the calls. The load made at start-up is therefore part of most
  // totals below.
  int Calls(const std::string& call) {
    return static_cast<int>(std::count(ads().calls.begin(), ads().calls.end(), call));
  }
  Asker* NewAsker(const std::string& name) {
    // The asker hangs on the current scene, like a real screen, so it can disappear while its
    // video is still running.
    eng::Node* screen = eng::Engine::get().scene()->create_child(name);
    return screen->add<Asker>();
  }

  std::filesystem::path dir;
  std::unique_ptr<eng::Harness> h;
  QuestSpy* quests = nullptr;
  LeaderboardSpy* board = nullptr;
};

TEST_F(AdManager, StartsWithTheBuildsIdentifiersAndAsksForAnInterstitialThenAVideo) {
  AdmobManagar& m = manager();
  EXPECT_EQ(m.isTesting, QUILLANE_AD_TEST_MODE != 0) << "test mode is a setting of the build";
  EXPECT_EQ(m.appId, m.isTesting ? "quillane-house-test-app" : m.AN_appid);
  // The order matters as much as the content: the service is initialised before the first load is
  // asked for.
  const std::vector<std::string> first(ads().calls.begin(), ads().calls.begin() + 3);
  EXPECT_EQ(first,
            (std::vector<std::string>{"initialize " + m.appId, "load_interstitial " + m.interstialUnitId,
                                      "load_rewarded " + m.rewardUnitId}));
  EXPECT_TRUE(ads().interstitial_ready());
  EXPECT_TRUE(ads().rewarded_ready());
  for (const auto& r : ads().requests) EXPECT_EQ(r == m.CreateAdRequest(), true);

  // Test mode's identifiers and the request every load then carries.
  AdmobManagar* testing = eng::Engine::get().root()->create_child("TestAds")->add<AdmobManagar>();
  // Set before the next frame, because the new manager chooses its identifiers when it starts on
  // that frame. The requests are cleared as well, so that only this manager's loads are counted.
  testing->isTesting = true;
  ads().requests.clear();
  h->advance_frames(1);
  EXPECT_EQ(testing->appId, "quillane-house-test-app");
  EXPECT_EQ(testing->rewardUnitId, "quillane-house-test-rewarded");
  testing->ShowBanner(eng::BannerPosition::TopRight, false);
  ASSERT_EQ(ads().requests.size(), 3u);  // interstitial, video, banner
  for (const eng::AdRequest& r : ads().requests) {
    EXPECT_EQ(r.test_devices, (std::vector<std::string>{"SIMULATOR", testing->testDeviceId}));
    EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(r.gender, eng::AdRequest::Gender::Male);
    EXPECT_EQ(r.birthday, (eng::AdRequest::Date{1985, 1, 1}));
    EXPECT_EQ(r.child_directed, std::optional<bool>(false));
    EXPECT_EQ(r.extras, (std::vector<std::pair<std::string, std::string>>{{"color_bg", "9B30FF"}}));
  }
  // The flag is read at every request and not just at the start, so switching it off changes the
  // next request at once.
  testing->isTesting = false;
  EXPECT_TRUE(testing->CreateAdRequest().empty()) << "outside test mode a plain request";
}

TEST_F(AdManager, EveryEventIsLoggedInItsOwnWords) {
  AdmobManagar& m = manager();
  struct Case {
    AdFormat f;
    const char *loaded, *failed, *opened, *closed, *left;
  };
  const Case cases[] = {
      {AdFormat::Banner, "HandleAdLoaded event received",
       "HandleFailedToReceiveAd event received with message: No fill", "HandleAdOpened event received",
       "HandleAdClosed event received", "HandleAdLeftApplication event received"},
      {AdFormat::Interstitial, "HandleInterstitialLoaded event received",
       "HandleInterstitialFailedToLoad event received with message: No fill",
       "HandleInterstitialOpened event received", "HandleInterstitialClosed event received",
       "HandleInterstitialLeftApplication event received"},
      {AdFormat::Rewarded, "HandleRewardBasedVideoLoaded event received",
       "HandleRewardBasedVideoFailedToLoad event received with message: No fill",
       "HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoClosed event received",
       "HandleRewardBasedVideoLeftApplication event received"},
  };
  for (const Case& c : cases) {
    // Discards what the previous format logged, so that got begins with this format's own lines.
    Lines();
    // The handlers are called directly, without the service, so nothing but their wording is
    // tested. Leaving the application comes before the close here, which is why the expected list
    // swaps the last two columns of the table.
    m.HandleLoaded(c.f);
    m.HandleFailedToLoad(c.f, "No fill");
    m.HandleOpened(c.f);
    m.HandleLeftApplication(c.f);
    m.HandleClosed(c.f);
    const std::vector<std::string> got = Lines();
    // Only the first five lines are compared; whatever the close sets off afterwards does not
    // matter here.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 5),
              (std::vector<std::string>{c.loaded, c.failed, c.opened, c.left, c.closed}))
        << eng::AdFormatName(c.f);
  }
  // A video's own lines, in the order a watched video sends them through the service.
  h->advance_frames(2);  // the video the last close asked for
  Lines();
  NewAsker("Screen")->Ask();
  h->advance_frames(2);
  const std::vector<std::string> video = Lines();
  const std::vector<std::string> expected = {"HandleRewardBasedVideoOpened event received",
                                             "HandleRewardBasedVideoStarted event received",
                                             "HandleRewardBasedVideoRewarded event received for 1 Reward",
                                             "HandleRewardBasedVideoClosed event received"};
  // Stops the test before the slice below would run past the end of a shorter list.
  ASSERT_GE(video.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(video.begin(), video.begin() + 4), expected);
  ads().reward_amount = 2.5;
  ads().reward_type = "coins";
  // The last close has asked for another video, and it must be loaded before the next Ask or
  // nothing would show.
  h->advance_frames(2);
  NewAsker("Screen2")->Ask();
  h->advance_frames(2);
  EXPECT_TRUE(Has(Lines(), "HandleRewardBasedVideoRewarded event received for 2.5 coins"));
}

TEST_F(AdManager, WithoutNetworkNothingShowsAndAClosedInterstitialAsksForNoOther) {
  // Both an interstitial and a video are already loaded at this point, so it is the network check,
  // not a lack of adverts, that keeps the list of calls empty.
  h->run_line("network off");
  ads().calls.clear();
  manager().ShowBanner(eng::BannerPosition::TopRight, false);
  manager().ShowInterstial();
  NewAsker("Screen")->Ask();
  h->advance_frames(2);
  // The message is evaluated only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(ads().calls.empty()) << ads().calls.front();
  EXPECT_EQ(ads().interstitials_shown + ads().rewarded_shown, 0);

  h->run_line("network on");
  manager().ShowInterstial();
  // The network goes between the show and the close, which arrives on a later frame. The close
  // then finds no network and asks for no replacement; the count is 0 because the calls were
  // cleared above.
  h->run_line("network off");
  h->advance_frames(2);
  EXPECT_EQ(ads().interstitials_shown, 1);
  EXPECT_EQ(Calls("load_interstitial " + manager().interstialUnitId), 0) << "closed offline: none asked for";
  // Loads that complete offline fail, with the flows' message.
  h->run_line("network on");
  // The request leaves while the network is on and completes after it is gone, so it is the load
  // itself that fails.
  manager().ShowInterstial();  // none loaded: asks for one
  h->run_line("network off");
  h->advance_frames(3);
  EXPECT_FALSE(ads().interstitial_ready());
  EXPECT_TRUE(Has(Lines(), std::string("HandleInterstitialFailedToLoad event received with message: ") +
                               eng::AdFlows::kNoNetwork));
}

TEST_F(AdManager, AnInterstitialAskedForWhileNoneIsLoadedShowsNextTime) {
  h->run_line("ad interstitial none");
  manager().ShowInterstial();
  h->advance_frames(2);
  EXPECT_EQ(ads().interstitials_shown, 0);
  // One load from the start-up and one from the show that found nothing. The advert asked for is
  // kept for a later occasion and does not pop up when it arrives.
  EXPECT_EQ(Calls("load_interstitial " + manager().interstialUnitId), 2);
  h->run_line("ad interstitial ready");
  manager().ShowInterstial();
  h->advance_frames(2);
  EXPECT_EQ(ads().interstitials_shown, 1);
  EXPECT_EQ(Calls("load_interstitial " + manager().interstialUnitId), 3) << "its close asks for the next";
}

TEST_F(AdManager, TwoVideosInARowPayTwiceOnceEachHasClosedAndTheNextLoaded) {
  Asker* a = NewAsker("Screen");
  ASSERT_TRUE(manager().isRewardAvailable());
  a->Ask();
  EXPECT_FALSE(manager().isRewardAvailable()) << "the shown video is used up";
  // The steps come a frame apart: the first brings the close, which pays and asks for the next
  // video, the second brings that video. A second Ask after only one frame would find nothing to
  // show.
  h->advance_frames(1);  // the close reaches the manager, which asks for the next
  EXPECT_EQ(a->rewards, 1);
  EXPECT_EQ(quests->videos, 1);
  EXPECT_EQ(board->events, std::vector<std::string>{GPGSIds::event_watch_reward_video});
  EXPECT_FALSE(manager().isRewardAvailable());
  h->advance_frames(1);
  ASSERT_TRUE(manager().isRewardAvailable());
  a->Ask();
  h->advance_frames(2);
  EXPECT_EQ(a->rewards, 2);
  EXPECT_EQ(quests->videos, 2);
  EXPECT_EQ(board->events.size(), 2u);
  // The start-up's load and one for each of the two closes.
  EXPECT_EQ(Calls("load_rewarded " + manager().rewardUnitId), 3);
}

TEST_F(AdManager, AnEarlyCloseAfterARewardedVideoCreditsNothing) {
  Asker* a = NewAsker("Screen");
  a->Ask();
  h->advance_frames(2);
  ASSERT_EQ(a->rewards, 1);
  // The flag stays set after the rewarded video has closed. Had the next start not cleared it, the
  // close of the skipped video below would pay a second time.
  ASSERT_TRUE(manager().isRewarddd);
  h->run_line("ad rewarded skipped");
  a->Ask();
  h->advance_frames(2);
  EXPECT_FALSE(manager().isRewarddd) << "the new video's start cleared it";
  EXPECT_EQ(a->rewards, 1);
  EXPECT_EQ(quests->videos, 1);
  EXPECT_EQ(board->events.size(), 1u);
  // The skipped video's close asks for the next one too: start-up, first close, second close.
  EXPECT_EQ(Calls("load_rewarded " + manager().rewardUnitId), 3) << "a new video after every close";
}

TEST_F(AdManager, TheRewardGoesToTheScreenThatAskedForThatVideoAndNoOther) {
  // The screen that asked is gone by the close: skipped with a line, the quest still counts.
  Asker* gone = NewAsker("Gone");
  gone->Ask();
  // Destroyed after the show and before the close. The callback captured this screen, so calling
  // it would touch a dead object; the owner has to be checked first.
  gone->node()->destroy();
  h->advance_frames(2);
  EXPECT_EQ(quests->videos, 1);
  EXPECT_TRUE(Has(
      Lines(), "Rewarded video: the screen that asked for it is gone; its reward Asker.reward is skipped"));

  // A screen that asked later does not get the reward of a video another asked for.
  h->advance_frames(1);
  Asker* first = NewAsker("First");
  Asker* later = NewAsker("Later");
  first->Ask();
  // Replaces the static receiver while the first video is still running. The reward must still
  // reach the first screen, so the receiver has to be taken at the show and not read again at the
  // close.
  AdmobManagar::rewardedOnClose = RewardedVideoOnClose(
      later, [later] { ++later->rewards; }, "Later");
  h->advance_frames(2);
  EXPECT_EQ(first->rewards, 1);
  EXPECT_EQ(later->rewards, 0);

  // A receiver is used for one video: a later show without one pays nobody.
  h->advance_frames(1);
  AdmobManagar::rewardedOnClose = RewardedVideoOnClose();
  manager().ShowRewardBasedVideo();
  h->advance_frames(2);
  EXPECT_EQ(first->rewards, 1);
  // Counts the watched videos and not the paid rewards: the one whose screen had gone, the first
  // screen's, and this one without a receiver.
  EXPECT_EQ(quests->videos, 3);
}

TEST_F(AdManager, AfterAFailedVideoLoadAskingForOneLoadsTheNext) {
  h->run_line("ad rewarded none");
  Asker* a = NewAsker("Screen");
  a->Ask();  // none to show
  h->run_line("ad rewarded earned");
  // From here on the loads fail, so the video that the close asks for never arrives and no other
  // request is under way.
  h->fakes().ads->rewarded_fills = false;
  manager().HandleClosed(AdFormat::Rewarded);  // as a close asks for the next video: it fails
  h->advance_frames(3);
  // Taken after the failure, so the checks below count only what isRewardAvailable starts.
  const int loads = Calls("load_rewarded " + manager().rewardUnitId);
  ads().rewarded_fills = true;
  // The call is more than a question: with no video loaded and none on its way it starts a load,
  // and still answers false. Asking again while that load runs must not start another.
  EXPECT_FALSE(manager().isRewardAvailable()) << "not yet: this asks for one";
  EXPECT_EQ(Calls("load_rewarded " + manager().rewardUnitId), loads + 1);
  EXPECT_FALSE(manager().isRewardAvailable()) << "one on its way is not asked for again";
  EXPECT_EQ(Calls("load_rewarded " + manager().rewardUnitId), loads + 1);
  // One frame completes the load, and the same call now answers true.
  h->advance_frames(1);
  EXPECT_TRUE(manager().isRewardAvailable());
}

TEST_F(AdManager, TheBannerFollowsTheTablesScreensAndNeverSurvivesOnTheLobby) {
  game::OpenClassicTable();
  // The table opens over several frames, so the test waits up to 5 seconds for the scene and one
  // more for the seats to be placed.
  ASSERT_TRUE(h->run_until_scene("Play", 5));
  h->advance(1);
  // Placing the top seat asked for a top-right standard banner, and the seat moved aside.
  EXPECT_EQ(Calls("load_banner " + manager().bannerUnitId + " 3 standard"), 1);
  EXPECT_TRUE(ads().banner_showing());
  EXPECT_EQ(PlayUI::Inst->player2Pos->local_position.x, PlayUI::Inst->player2PosRef[1].x);

  PlayUI::Inst->DisplayScoreBoard();
  EXPECT_FALSE(ads().banner_showing()) << "the scorecard hides it";
  // Closing the scorecard asks for a new banner instead of showing the hidden one again, so the
  // load count goes to 2.
  PlayUI::Inst->onPlayingScreenButtonclick("scoreclose");
  h->advance_frames(2);
  EXPECT_EQ(Calls("load_banner " + manager().bannerUnitId + " 3 standard"), 2) << "asked for again";
  EXPECT_TRUE(ads().banner_showing());

  WinUI::Inst->OpenWinUI();
  EXPECT_FALSE(ads().banner_showing()) << "the result hides it";

  eng::Engine::get().load_scene("Dashboard");
  h->advance_frames(2);
  EXPECT_FALSE(manager()._bannerView);
  // Hiding is not destroying: the scorecard and the result each hid a banner and add nothing to
  // this count.
  EXPECT_EQ(Calls("destroy_banner"), 2) << "one replaced on the table, one on the lobby";
  // One asked for on the lobby lives a second at most.
  manager().ShowBanner(eng::BannerPosition::TopRight, false);
  h->advance_frames(2);
  EXPECT_TRUE(ads().banner_showing());
  h->advance(1.0);
  EXPECT_FALSE(ads().banner_showing());
}

TEST_F(AdManager, TheLobbysOccasionsDrawForAnInterstitial) {
  enum class Occasion { LobbyAgain, FreeChipsClosed };
  struct Case {
    const char* what;
    Occasion occasion;
    std::vector<int> draws;
    int shown;
  };
  // For the lobby the second draw decides, since the first is the same in both cases: 2 shows an
  // advert and 3 does not. The free chips use a single draw with the same limit, and 0 checks the
  // low end.
  const Case cases[] = {
      {"the lobby again, 2 of 10", Occasion::LobbyAgain, {15, 2}, 1},
      {"the lobby again, 3 of 10", Occasion::LobbyAgain, {15, 3}, 0},
      {"the free chips closed, 0 of 10", Occasion::FreeChipsClosed, {0}, 1},
      {"the free chips closed, 2 of 10", Occasion::FreeChipsClosed, {2}, 1},
      {"the free chips closed, 3 of 10", Occasion::FreeChipsClosed, {3}, 0},
  };
  for (const Case& c : cases) {
    GS::Inst->fromSplash = c.occasion == Occasion::FreeChipsClosed;  // its first opening draws nothing
    // A draw left over from the previous case would shift the ones queued here.
    eng::Random::instance().clear_queued();
    if (c.occasion == Occasion::LobbyAgain)
      for (int d : c.draws) eng::Random::instance().push_int(d);
    // The previous case may have used up its interstitial, so one is made ready each time;
    // otherwise a winning draw could find nothing to show.
    h->run_line("ad interstitial ready");
    // The counter runs on through all the cases, hence the difference.
    const int before = ads().interstitials_shown;
    eng::Engine::get().load_scene_now("Dashboard");
    h->advance_frames(2);
    if (c.occasion == Occasion::FreeChipsClosed) {
      ASSERT_TRUE(h->tap("freechipBtn")) << c.what;
      h->advance(1);
      // Queued just before the tap that closes the panel. Opening the lobby and the panel may use
      // draws too, and would take these if they were queued earlier.
      eng::Random::instance().clear_queued();
      for (int d : c.draws) eng::Random::instance().push_int(d);
      ASSERT_TRUE(h->tap("freeCoinsUI/closeBtn")) << c.what;
      h->advance(0.5);
    }
    EXPECT_EQ(ads().interstitials_shown - before, c.shown) << c.what;
  }
}

TEST(AdOccasions, TheScorecardAsksForAnInterstitialAfterEveryRound) {
  eng::SimConfig c;
  c.tables = 1;
  c.seed = 4;
  c.rounds = 3;
  c.data_dir = (std::filesystem::path(::testing::TempDir()) / "quillane-ads-sim").string();
  std::filesystem::remove_all(c.data_dir);
  eng::Simulator sim(c);
  ASSERT_TRUE(sim.play_table()) << sim.stats().error;
  // The service is reached through its general interface; the cast gives the fake with its
  // counters, or null, which stops the test.
  auto ads = std::dynamic_pointer_cast<eng::FakeAds>(eng::Services::get().ads);
  ASSERT_TRUE(ads);
  // The two checks differ: this one counts the requests to show, the next one the adverts that
  // were really shown. Both reach 3 only if a new interstitial has loaded before each round's
  // scorecard.
  EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "show_interstitial"), 3);
  EXPECT_EQ(ads->interstitials_shown, 3) << "each closed one asked for the next in time";
}

}  // namespace
