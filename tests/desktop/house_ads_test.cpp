// The desktop's house adverts, driven through the game under the virtual
// clock: loads take their drawn time and fail offline, the interstitial's
// close button waits its moment, the rewarded video counts down and pays
// only at its end, the banner sits at the table's top right and takes no
// tap; each screen (and the free-chips popup) drawn off-screen with the full
// art and checked. The desktop's reachability reads the routing tables.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/house_ads.h"
#include "desktop/network.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "game/HeadlessHooks.h"
#include "headless/runner.h"
#include "kit/KeyFocus.h"
#include "game/Scenes.h"
#include "lobby/DashboardUI.h"
#include "lobby/EarnFreeChips.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/random.h"
#include "services/AdmobManagar.h"
#include "table/GS.h"
#include "table/PlayUI.h"

namespace {

using eng::Bitmap;
using eng::Harness;
using eng::Node;
using eng::desktop::HouseAds;

struct Rgb {
  int r, g, b;
};

// Boots the whole game with the house adverts in its advert slot, then lets the tests drive it by
// taps, keys and virtual time. The order in SetUp matters: the harness installs its services, the
// adverts replace one of them, and only then does the game start.
class HouseAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads these variables when it initialises, so they are set before anything else runs.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::desktop::InstallHeadlessHooks();
    dir = std::string(::testing::TempDir()) + "quillane-house-ads-" + std::to_string(::getpid());  // one game a folder
    eng::Random::instance().clear_queued();
    eng::HarnessOptions o;
    o.seed = 5;
    o.data_dir = dir;
    o.open_table = false;
    o.launch = true;
    // Holds the game back until h->start(), which leaves room to swap the advert service first.
    o.defer_boot = true;
    h = std::make_unique<Harness>(o);
    // The house adverts in the advert slot before the game starts: its manager loads through them.
    house = std::make_shared<HouseAds>(timing);
    // Copies the installed set and changes only the adverts, so the harness's other services stay
    // in place.
    eng::ServiceSet set = eng::Services::get();
    set.ads = house;
    eng::Services::install(set);
    // Floats are queued only when the load time is a range. They go in just before the start, in
    // the order of the loads, so the interstitial takes 1.0 and the video 1.4.
    if (timing.load_min < timing.load_max) {  // the two first loads (interstitial, video): 1 s and 1.4 s
      eng::Random::instance().push_float(1.0f);
      eng::Random::instance().push_float(1.4f);
    }
    // Drops the lines logged during setup, so Logged sees only what follows the start.
    eng::log::take_captured();
    h->start();
  }
  void TearDown() override {
    // The game goes first, while its hooks and data folder still exist. The error_code form of
    // remove_all keeps a failed delete from throwing.
    h.reset();
    eng::set_headless_hooks({});
    eng::Random::instance().clear_queued();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void ToLobby() {
    ASSERT_TRUE(h->run_until_scene("Dashboard", 4));
    h->advance_frames(2);
  }
  // Takes the captured lines out of the log as it searches, so each call sees only what was logged
  // since the last one. Two events from the same stretch cannot be checked with two calls.
  bool Logged(const std::string& line) {
    for (const auto& l : eng::log::take_captured())
      if (l == "info: " + line) return true;
    return false;
  }
  Node* Find(const std::string& path) { return h->find(path); }
  // False both for a hidden node and for one that does not exist. Tests that need to know a node
  // was destroyed use Find.
  bool Shown(const std::string& path) {
    Node* n = Find(path);
    return n && n->active_in_hierarchy();
  }
  // Draws the current tree into a fresh off-screen frame. Setting QUILLANE_SHOT_DIR also writes it
  // as a PNG for looking at; the checks work on the returned bitmap either way.
  Bitmap Shot(const std::string& name) {
    eng::desktop::OffscreenFrame frame(1280, 720);
    EXPECT_TRUE(frame.ok()) << frame.error();
    Bitmap b = frame.capture(eng::Engine::get().root(), eng::Engine::get().now());
    if (const char* out = std::getenv("QUILLANE_SHOT_DIR"))
      eng::png::write_file(std::string(out) + "/" + name + ".png", b);
    return b;
  }
  // Takes canvas units, with the origin in the centre and y upwards, and maps them through the
  // viewport to a pixel. The clamp keeps a point on or past the edge inside the buffer.
  static Rgb Pixel(const Bitmap& b, float cx, float cy) {
    const eng::desktop::Viewport v = eng::desktop::Viewport::fit(b.width, b.height);
    const int x = std::clamp(static_cast<int>(v.to_px_x(cx)), 0, b.width - 1);
    const int y = std::clamp(static_cast<int>(v.to_px_y(cy)), 0, b.height - 1);
    const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Pixels in a canvas rectangle that satisfy pred.
  template <class Pred>
  static int Count(const Bitmap& b, float cx, float cy, float w, float hgt, Pred pred) {
    int n = 0;
    // Takes one sample per canvas unit, so a 400 by 40 area gives 16,000 samples. The thresholds
    // in the tests are shares of such totals.
    for (float y = cy - hgt / 2; y < cy + hgt / 2; y += 1)
      for (float x = cx - w / 2; x < cx + w / 2; x += 1) n += pred(Pixel(b, x, y));
    return n;
  }
  static bool Dark(Rgb c) { return c.r < 60 && c.g < 70 && c.b < 90; }
  // The blue limit is what keeps white text and highlights from counting as gold.
  static bool Gold(Rgb c) { return c.r > 190 && c.g > 140 && c.b < 140; }
  double Chips() { return GS::Inst->myProfile.myInfo->chip; }

  // Loads of a fixed second (the table draws from the same source); 2.5 s
  // before the interstitial closes, a 15 s video.
  HouseAds::Timing timing{1.0f, 1.0f, 2.5, 15};
  std::string dir;
  std::unique_ptr<Harness> h;
  std::shared_ptr<HouseAds> house;
};

// With the game's own timing: loads of a drawn time.
class HouseAdsDrawn : public HouseAdsTest {
 protected:
  // The fixture's constructor runs before SetUp, which is where timing is read. Changing it later
  // would not reach the service.
  HouseAdsDrawn() { timing = HouseAds::Timing{}; }
};

TEST_F(HouseAdsDrawn, LoadsTakeTheirDrawnTimeAndFailWithoutNetwork) {
  h->advance(0.9);
  EXPECT_FALSE(house->interstitial_ready());
  h->advance(0.2);  // 1.1 s
  EXPECT_TRUE(house->interstitial_ready());
  EXPECT_FALSE(house->rewarded_ready());
  EXPECT_TRUE(Logged("HandleInterstitialLoaded event received"));
  h->advance(0.4);
  EXPECT_TRUE(house->rewarded_ready());

  // Offline, a load fails as it completes; the script line's network is the one the service asks.
  ASSERT_TRUE(h->run_line("network off").ok());
  eng::Random::instance().push_float(0.7f);
  house->load_interstitial("unit", {});
  h->advance(0.8);
  // An interstitial was ready before this load, so the check also shows that a failed load does
  // not leave the earlier one on offer.
  EXPECT_FALSE(house->interstitial_ready());
  EXPECT_TRUE(Logged("HandleInterstitialFailedToLoad event received with message: " +
                     std::string(eng::AdFlows::kNoNetwork)));
}

// The close button is due 2.5 s after opening and the label rounds the rest up: just under 2.5 s
// left reads 3, and after another 1.2 s about 1.3 s is left and reads 2. A further 1.5 s passes
// the mark.
TEST_F(HouseAdsTest, AnInterstitialClosesOnlyOnceItsButtonShows) {
  ToLobby();
  h->advance(1.5);
  ASSERT_TRUE(house->interstitial_ready());
  AdmobManagar::Inst->ShowInterstial();
  h->advance_frames(2);
  ASSERT_TRUE(Shown("/HouseAds/adInterstitial"));
  EXPECT_TRUE(Logged("HandleInterstitialOpened event received"));
  EXPECT_FALSE(Shown("adCloseBtn"));
  EXPECT_EQ(h->run_line("expect-text /HouseAds/adInterstitial/Wait 3").code, 0);
  // Before its moment neither a tap nor the back key closes it, and nothing under it hears them.
  h->tap("/HouseAds/adInterstitial/Backdrop");
  h->back_key();
  h->advance(1.2);
  EXPECT_TRUE(Shown("/HouseAds/adInterstitial"));
  EXPECT_EQ(h->run_line("expect-text /HouseAds/adInterstitial/Wait 2").code, 0);
  // Key focus has to belong to the advert itself, or keys would still act on the lobby beneath it.
  ASSERT_NE(kit::ActiveKeyFocus(), nullptr);
  EXPECT_EQ(kit::ActiveKeyFocus()->node(), Find("/HouseAds/adInterstitial"));
  h->advance(1.5);
  ASSERT_TRUE(Shown("adCloseBtn"));
  EXPECT_FALSE(Shown("/HouseAds/adInterstitial/Wait"));
  h->advance(0.5);

  const Bitmap b = Shot("house_interstitial");
  EXPECT_TRUE(Dark(Pixel(b, -620, -340))) << "the backdrop covers the lobby";
  EXPECT_GT(Count(b, 150, 76, 400, 40, Gold), 200) << "the tip's title";

  ASSERT_TRUE(h->tap("adCloseBtn"));
  h->advance_frames(2);
  EXPECT_FALSE(Find("/HouseAds/adInterstitial"));
  EXPECT_TRUE(Logged("HandleInterstitialClosed event received"));
  // The fixture's loads take one second, so 1.1 s is enough for the next advert.
  h->advance(1.1);
  EXPECT_TRUE(house->interstitial_ready()) << "the closed one asks for the next";
}

TEST_F(HouseAdsTest, TheVideoCountsDownAndPaysAtItsEndOnly) {
  ToLobby();
  h->advance(1.5);
  ASSERT_TRUE(h->tap("freechipBtn"));
  h->advance(1);
  ASSERT_TRUE(h->tap("freeBtn"));
  h->advance_frames(2);
  ASSERT_TRUE(Shown("/HouseAds/adRewarded"));
  EXPECT_EQ(h->run_line("expect-text /HouseAds/adRewarded/Countdown Reward in 15 s").code, 0);
  // A little over 5 s of the 15 have run. The remaining 9.9 s round up to 10.
  h->advance(5.05);
  EXPECT_EQ(h->run_line("expect-text /HouseAds/adRewarded/Countdown Reward in 10 s").code, 0);
  EXPECT_EQ(h->run_line("expect-text /HouseAds/adRewarded/Screen/Slide/Title Quick tables").code, 0);
  h->advance(0.5);
  const Bitmap mid = Shot("house_rewarded");
  EXPECT_GT(Count(mid, -380, -300, 160, 30, Gold), 100) << "the countdown";
  EXPECT_TRUE(Dark(Pixel(mid, -620, 340)));

  // Brings the total to about 15.6 s, just past the end of the video.
  h->advance(10);
  h->advance_frames(1);  // the reward's event reaches the manager
  EXPECT_EQ(h->run_line("expect-text /HouseAds/adRewarded/Countdown Reward earned! Close to collect.").code,
            0);
  EXPECT_TRUE(Logged("HandleRewardBasedVideoRewarded event received for 1 chips"));
  Shot("house_rewarded_end");
  // Read after the reward event and before the close, so the rise below shows that the chips
  // arrive when the player closes the video. The 1 in the event's log line is not the sum paid.
  const double before = Chips();
  // Queued right before the tap because the prize is drawn on closing; an earlier push could be
  // taken by another draw.
  eng::Random::instance().push_int(21);  // 5,000
  ASSERT_TRUE(h->tap("adCloseBtn"));
  h->advance(0.2);
  EXPECT_EQ(Chips(), before + 5000);
  h->advance(1.1);
  EXPECT_TRUE(house->rewarded_ready()) << "the next video loads after the close";
}

TEST_F(HouseAdsTest, TheFreeChipsPopupShowsItsTitlePictureAndWatchButton) {
  ToLobby();
  ASSERT_TRUE(h->tap("freechipBtn"));
  h->advance(1.2);
  const Bitmap b = Shot("free_chips");
  EXPECT_GT(Count(b, 0, 172, 260, 40, Gold), 400) << "the title";
  // Compares the channels with each other, not with fixed levels, so shading on the button still
  // counts. The area gives 16,800 samples, of which about a quarter must be green.
  EXPECT_GT(Count(b, 0, -160, 280, 60, [](Rgb c) { return c.g > c.r + 40 && c.g > c.b + 20; }), 4000)
      << "the green watch button";
  EXPECT_GT(Count(b, 96, 56, 70, 70, [](Rgb c) { return c.r > 150 && c.g < 90; }), 500)
      << "the red play sign";
}

// Leaves at about 6 s of 15. Unlike the interstitial, the video obeys the back key before its time
// is up, and the price of that is the reward.
TEST_F(HouseAdsTest, ClosingTheVideoEarlyPaysNothing) {
  ToLobby();
  h->advance(1.5);
  h->tap("freechipBtn");
  h->advance(1);
  h->tap("freeBtn");
  h->advance(6);
  // Taken while the video still runs, so any payment made by the close would show.
  const double before = Chips();
  h->back_key();  // Escape closes a video at any moment
  h->advance(1);
  EXPECT_FALSE(Find("/HouseAds/adRewarded"));
  EXPECT_EQ(Chips(), before);
  EXPECT_TRUE(Shown("freeCoinsUI/popup")) << "the popup stays for another try";
  EXPECT_TRUE(Logged("HandleRewardBasedVideoClosed event received"));
}

TEST_F(HouseAdsTest, TheBannerStripSitsTopRightOnTheTableAndTakesNoTap) {
  ToLobby();
  game::OpenClassicTable();
  ASSERT_TRUE(h->run_until_scene("Play", 5));
  h->advance(1.5);
  ASSERT_TRUE(Shown("/HouseAds/adBanner"));
  Node* strip = Find("/HouseAds/adBanner");
  // The canvas reaches 640 units right and 360 up from its centre, so both coordinates above 300
  // mean the top right corner.
  EXPECT_GT(strip->world_position().x, 300);
  EXPECT_GT(strip->world_position().y, 300);
  const eng::Vec3 c = strip->world_position();
  // The hit may be a child of the strip, so the whole parent chain is walked; testing the hit node
  // alone would miss that.
  for (Node* hit = eng::Engine::get().hit_test({c.x, c.y}); hit; hit = hit->parent())
    EXPECT_NE(hit, strip) << "a tap on the banner reaches the table";
  const Bitmap b = Shot("house_banner");
  // A slice 4 units wide, 232 left of the strip's centre, aimed at its edge and not at the title.
  EXPECT_GT(Count(b, c.x - 232, c.y, 4, 40, Gold), 10) << "the strip's gold edge";
  EXPECT_GT(Count(b, c.x, c.y + 11, 300, 20, Gold), 50) << "its title";

  // The scorecard hides it; back in the lobby it is destroyed.
  PlayUI::Inst->DisplayScoreBoard();  // as after a round
  h->advance(0.5);
  // Hidden is enough here, since the banner returns once the scorecard closes. After the change to
  // the lobby, Find checks that the node itself is gone.
  EXPECT_FALSE(Shown("/HouseAds/adBanner"));
  ASSERT_TRUE(h->tap("Scorecard/Canvas/CloseBtn"));
  h->advance(1.2);
  EXPECT_TRUE(Shown("/HouseAds/adBanner"));
  eng::Engine::get().load_scene("Dashboard");
  h->advance(0.2);
  EXPECT_FALSE(Find("/HouseAds/adBanner"));
}

// HasDefaultRoute works on the text of Linux's IPv4 and IPv6 routing tables and on a set of
// interface names, so each situation can be given as strings without touching the machine's
// network.
TEST(DesktopNetwork, ADefaultRouteMustLeaveThroughAnAddressedInterface) {
  const std::string header =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  const std::string v4_default = header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n" +
                                 "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string v4_local = header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  // The same default route with flags 0002 in place of 0003: the lowest bit, which marks a route
  // as up, is missing.
  const std::string v4_down = header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string v6_default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fd000000000000000000000000000001 "
      "00000400 00000002 00000000 00000003     eth0\n";
  // Has the all-zero destination and zero prefix length of a default route, but its up bit is
  // clear and it leaves through lo, which is not in the set of addressed interfaces.
  const std::string v6_unreachable =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 "
      "ffffffff 00000001 00000000 00200200       lo\n";
  const std::set<std::string> eth0{"eth0"}, none{};
  // The members are references, so the named tables must outlive the array. The garbled row's
  // literals become temporary strings, which live on only because Case is a plain aggregate filled
  // with braces; adding a constructor would leave them dangling.
  struct Case {
    const char* what;
    const std::string& v4;
    const std::string& v6;
    const std::set<std::string>& up;
    bool reachable;
  };
  const std::string empty;
  const Case cases[] = {
      {"an IPv4 default route", v4_default, empty, eth0, true},
      {"only the local network", v4_local, empty, eth0, false},
      {"a default route that is down", v4_down, empty, eth0, false},
      {"an IPv6 default route", empty, v6_default, eth0, true},
      {"the loopback's unreachable route", v4_local, v6_unreachable, eth0, false},
      {"a route through an interface without an address", v4_default, v6_default, none, false},
      {"garbled tables", "Iface\nzz zz\n", "1 2 3\n", eth0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eng::desktop::DesktopNetwork::HasDefaultRoute(c.v4, c.v6, c.up), c.reachable) << c.what;
  // The machine's own answer is asked for at most once a second.
  eng::desktop::DesktopNetwork net;
  // The real answer depends on the machine running the test, so only the agreement of two calls in
  // quick succession is checked.
  const bool first = net.reachable();
  EXPECT_EQ(net.reachable(), first);
}

}  // namespace
