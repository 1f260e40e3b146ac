// The dashboard's opening: the profile display and its save, the sign-in
// check of the first opening, the return-from-table draws, the banner
// suppressor, the quest badge, the package query and the chip credit.
#include <algorithm>
#include <stdexcept>

#include "tests/lobby/dashboard_fixture.h"

namespace lobbytest {
namespace {

const char* const kPlayGames = "com.google.android.play.games";
const char* const kGplusToast = "Google play game services required for save your game progress and data.";

// Counts exact matches, so a test can tell a toast shown once from one that is missing or
// repeated.
int Count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

using DashboardOpening = DashboardFixture;

// The balance has to agree in three places: grouped on screen as 123,456, as a plain number in the
// leaderboard report, and as ungrouped text in the saved file.
TEST_F(DashboardOpening, ShowsTheProfileReportsTheBalanceAndSavesIt) {
  gs().myProfile.myInfo->username = "Mira";
  SetChips(123456);
  DashboardUI* ui = Open();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(TextOf("Dashboard/TopBar/userName"), "Mira");
  EXPECT_EQ(TextOf("Dashboard/TopBar/userChip"), "123,456");
  EXPECT_EQ(ui->profilePic->sprite, gs().profilePic);
  // An ASSERT, because back() on an empty list is undefined.
  ASSERT_FALSE(board->reports.empty());
  EXPECT_EQ(board->reports.back(), 123456);
  EXPECT_EQ(Stored().GetString("chip"), "123456");
  EXPECT_EQ(Stored().GetString("username"), "Mira");
  EXPECT_EQ(TextOf("Dashboard/TopBar/bonusBtn/bonus_txt"), "01:00");  // the first box, just begun
  EXPECT_FALSE(Find("Dashboard/TopBar/bonusBtn")->get<eng::Button>()->interactable);
  EXPECT_FALSE(gs().fromSplash);
  EXPECT_FALSE(gs().isLossgame);
}

// The count found at the opening decides, not the raised one: 4 shows nothing and is stored as 5,
// then 5 shows the toast and is stored as 6.
TEST_F(DashboardOpening, WithoutThePlayGamesAppTheToastComesOnEveryFifthLaunch) {
  store().SetInt("GplusCount", 4);
  Open();
  EXPECT_EQ(Count(Toasts(), kGplusToast), 0);
  EXPECT_EQ(Stored().GetInt("GplusCount"), 5);
  EXPECT_EQ(board->signIns, 0) << "no sign-in without the package";

  // Launch() keeps the data folder, so the 5 just saved is what this run starts from.
  Launch();
  Open();
  EXPECT_EQ(Count(Toasts(), kGplusToast), 1);
  EXPECT_EQ(h->fakes().toasts->shown.back().second, 2);
  EXPECT_EQ(Stored().GetInt("GplusCount"), 6);

  OpenFromTable();  // later openings in the same run do not count
  EXPECT_EQ(Stored().GetInt("GplusCount"), 6);
}

// With the package installed, a missing key or a stored 1 leads to one sign-in, while 0 and 7 both
// lead to none.
TEST_F(DashboardOpening, WithThePlayGamesAppOnlyADeclineStopsTheSignIn) {
  struct Case {
    const char* what;
    int playgames;  // -1: no key
    int signIns;
  };
  const Case cases[] = {{"no key", -1, 1}, {"declined", 0, 0}, {"stored 1", 1, 1}, {"odd value", 7, 0}};
  for (const Case& c : cases) {
    // Each case needs a launch of its own, because the check belongs to the first opening of a
    // run. The package is added afterwards, as the fakes are reached through the harness that
    // Launch() has just replaced.
    Launch();
    h->fakes().packages->installed.insert(kPlayGames);
    if (c.playgames >= 0) store().SetInt("playgames", c.playgames);
    Open();
    EXPECT_EQ(board->signIns, c.signIns) << c.what;
    // The launch count belongs to the path without the package, so its key must not even be
    // created here.
    EXPECT_FALSE(store().HasKey("GplusCount")) << c.what;
    // The cases share one data folder. A 7 left behind would stop the sign-in by itself, and the
    // network check below would then pass without testing the network.
    store().DeleteKey("playgames");
    store().Save();
  }
  Launch();
  h->fakes().packages->installed.insert(kPlayGames);
  h->fakes().network->on = false;
  Open();
  EXPECT_EQ(board->signIns, 0) << "sign-in needs a network";
}

// The first queued number is the draw out of 100, the second the draw out of 10. An unrated 14
// gives the prompt and no advert. The same 14 with a rating stored goes on to the second draw,
// where 2 shows an advert, just as it does after a 15.
TEST_F(DashboardOpening, BackFromATableWritesTheCloudSaveThenDrawsForTheRatePromptOrAnAdvert) {
  struct Case {
    const char* what;
    bool rated;
    std::vector<int> draws;
    int rateEvents, interstitials;
  };
  const Case cases[] = {
      {"14 of 100, not rated: the rate prompt", false, {14, 0}, 1, 0},
      {"14 of 100, already rated: the advert draw", true, {14, 2}, 0, 1},
      {"15 of 100: 2 of 10 shows an advert", false, {15, 2}, 0, 1},
      {"15 of 100: 3 of 10 shows none", false, {15, 3}, 0, 0},
  };
  for (const Case& c : cases) {
    Launch();
    // The key is set or deleted explicitly, since a value saved by an earlier case would still be
    // in the shared folder.
    if (c.rated)
      store().SetInt("rate", 1);
    else
      store().DeleteKey("rate");
    int opened = 0;
    gs().rateUsPrefeb = [&opened](eng::Node* parent) {
      ++opened;
      return parent->create_child("RateUs");
    };
    eng::Random::instance().clear_queued();
    for (int d : c.draws) eng::Random::instance().push_int(d);
    OpenFromTable();
    // Numbers the opening did not use are dropped, so they cannot steer a later draw.
    eng::Random::instance().clear_queued();
    EXPECT_EQ(board->writes, 1) << c.what;
    EXPECT_EQ(Count(Events(), "RateUs"), c.rateEvents) << c.what;
    EXPECT_EQ(opened, c.rateEvents) << c.what;
    EXPECT_EQ(c.rateEvents == 1, Find("Dashboard/RateUs") != nullptr) << c.what;
    EXPECT_EQ(ads->interstitials, c.interstitials) << c.what;
    EXPECT_EQ(Count(Toasts(), kGplusToast), 0) << c.what << ": the sign-in check is for the first opening";
  }
  // The rate prompt is absent for now: the event still goes, nothing opens.
  Launch();
  store().DeleteKey("rate");
  // Like 14, a 3 falls on the prompt's side of the limit, which lies between 14 and 15.
  eng::Random::instance().push_int(3);
  OpenFromTable();
  EXPECT_EQ(Count(Events(), "RateUs"), 1);
}

TEST_F(DashboardOpening, TheBannerSuppressorRunsEverySecondOfRealTimeWhileTheLobbyIsShown) {
  Open();
  EXPECT_EQ(ads->bannerDestroys, 1) << "at once";
  h->advance(0.9);
  EXPECT_EQ(ads->bannerDestroys, 1);
  h->advance(0.2);
  EXPECT_EQ(ads->bannerDestroys, 2);
  h->advance(3);
  EXPECT_EQ(ads->bannerDestroys, 5);
  eng::Engine::get().register_scene("Elsewhere", [](eng::Node* root) { root->create_child("Other"); });
  eng::Engine::get().load_scene_now("Elsewhere");
  h->advance(3);
  EXPECT_EQ(ads->bannerDestroys, 5) << "it ends with the screen";
  EXPECT_EQ(DashboardUI::Inst, nullptr);
}

// Both UpdateQuestNotification and SetuserDetail must refresh the badge. Active() is false for a
// wrong path too, so the visible case in the middle is what proves the path right.
TEST_F(DashboardOpening, TheQuestBadgeShowsOnlyWhileQuestsWait) {
  DashboardUI* ui = Open();
  EXPECT_FALSE(Active("Dashboard/Icons/questBtn/Badge"));
  quests->pending = 12;
  ui->UpdateQuestNotification();
  EXPECT_TRUE(Active("Dashboard/Icons/questBtn/Badge"));
  EXPECT_EQ(TextOf("Dashboard/Icons/questBtn/Badge/questCountText"), "12");
  quests->pending = 0;
  ui->SetuserDetail();
  EXPECT_FALSE(Active("Dashboard/Icons/questBtn/Badge"));
  // The spy is gone after this, so quests must not be read again. The badge is already hidden, and
  // what is tested is that a refresh copes with having no manager.
  quests->node()->destroy();  // no quest manager: hidden
  h->advance_frames(1);
  ui->UpdateQuestNotification();
  EXPECT_FALSE(Active("Dashboard/Icons/questBtn/Badge"));
}

// Throws for every package name, standing for a platform query that breaks instead of answering
// no.
struct FailingPackages : eng::PackageQuery {
  bool has_launch_intent(const std::string&) const override { throw std::runtime_error("no activity"); }
};

TEST_F(DashboardOpening, APackageQueryFailureIsLoggedAndCountsAsAbsent) {
  // Works on a copy of the installed services with only the package query exchanged, so the
  // harness's other fakes stay in use.
  auto set = eng::Services::get();
  set.packages = std::make_shared<FailingPackages>();
  eng::Services::install(set);
  eng::log::take_captured();
  EXPECT_FALSE(gs().isAppInstall(kPlayGames));
  bool logged = false;
  for (const auto& line : eng::log::take_captured()) logged = logged || line.find("exception no activity") != std::string::npos;
  EXPECT_TRUE(logged);
  Open();
  // No launch count is stored yet, and the toast still appears: a first launch without the package
  // shows it, as every fifth one does.
  EXPECT_EQ(Count(Toasts(), kGplusToast), 1) << "the lobby goes on as without the package";
}

TEST_F(DashboardOpening, CoinAddBurstsCreditsSavesAndToastsASecondLater) {
  SetChips(50000);
  // Set level with the balance, so that a credit which also raised the highest balance would show
  // up as 52,500.
  gs().myProfile.myInfo->highestChip = 50000;
  DashboardUI* ui = Open();
  h->fakes().toasts->shown.clear();
  // The queued number becomes the burst size as it is. The loop at the end leaves the queue empty
  // and checks the range of the real draws, 400 to 499.
  eng::Random::instance().push_int(437);
  ui->CoinAdd(2500);
  EXPECT_EQ(ui->_coinBlastParticle->emitted, 437);
  EXPECT_EQ(gs().myProfile.myInfo->chip, 52500);
  EXPECT_EQ(gs().myProfile.myInfo->highestChip, 50000) << "the highest balance is not touched here";
  EXPECT_EQ(TextOf("Dashboard/TopBar/userChip"), "52,500");
  EXPECT_EQ(Stored().GetString("chip"), "52500");
  h->advance(0.9);
  EXPECT_TRUE(Toasts().empty());
  h->advance(0.2);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"2500 coins added to your account."});
  EXPECT_EQ(Sounds().back(), "sfx2");

  // The particle count only adds up, so each burst is measured as the difference from the count
  // before it.
  for (int i = 0; i < 20; ++i) {
    const int before = ui->_coinBlastParticle->emitted;
    ui->CoinAdd(1);
    const int burst = ui->_coinBlastParticle->emitted - before;
    EXPECT_GE(burst, 400);
    EXPECT_LE(burst, 499);
  }
}

}  // namespace
}  // namespace lobbytest
