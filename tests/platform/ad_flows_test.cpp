// The advert flows every service shares, with a presentation the test steers
// by hand: the events and their order, a load replaced or destroyed while on
// its way, a load that completes offline, a show with nothing ready, the next
// load while an advert plays, the banner's own visibility, and the end of a
// session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ad_flows.h"
#include "platform/services.h"

namespace {

using eng::AdFlows;
using eng::AdFormat;
using eng::Services;

// Stands for the network the flows ask about. A test flips the flag between a request and its
// answer, so one load can start online and complete offline.
struct ManualNetwork : eng::Network {
  bool up = true;
  bool reachable() const override { return up; }
};

// Loads and presentations wait for the test.
class ManualAds : public AdFlows {
 public:
  // Each request is kept with the number the base class sent along. A test answers it by handing
  // that number back to Filled, Rewarded or Finished. Entries are never removed, so back() is the
  // newest request and earlier ones stay at hand for late answers.
  std::vector<std::pair<AdFormat, uint64_t>> fills, presents;
  int banner_changes = 0;
  using AdFlows::Filled;
  using AdFlows::Finished;
  using AdFlows::Rewarded;

 protected:
  void Fill(AdFormat f, uint64_t t) override { fills.emplace_back(f, t); }
  void Present(AdFormat f, uint64_t t) override { presents.emplace_back(f, t); }
  void BannerChanged() override { ++banner_changes; }
};

class AdFlowsTest : public ::testing::Test {
 protected:
  // Work left over from before runs first, so that it cannot end up in this test's log. The
  // network is installed before any load, because the flows look it up through Services.
  void SetUp() override {
    Services::run_posted();
    eng::ServiceSet set;
    set.network = net;
    Services::install(set);
    eng::AdEvents e;
    // The callbacks capture the fixture and write to its log, so they must not run after it is
    // gone. TearDown runs what is still posted while the members exist.
    e.loaded = [this](AdFormat f) { seen.push_back(std::string("loaded ") + eng::AdFormatName(f)); };
    e.failed = [this](AdFormat f, const std::string& m) {
      seen.push_back(std::string("failed ") + eng::AdFormatName(f) + ": " + m);
    };
    e.opened = [this](AdFormat f) { seen.push_back(std::string("opened ") + eng::AdFormatName(f)); };
    e.started = [this] { seen.push_back("started"); };
    e.rewarded = [this](double amount, const std::string& type) {
      // Cut to a whole number, because std::to_string on a double would log "1.000000" instead of
      // "1".
      seen.push_back("rewarded " + std::to_string(static_cast<int>(amount)) + " " + type);
    };
    e.closed = [this](AdFormat f) { seen.push_back(std::string("closed ") + eng::AdFormatName(f)); };
    ads.set_events(std::move(e));
  }
  void TearDown() override {
    Services::run_posted();
    Services::install({});
  }
  // Runs the posted work before reading, so that events still waiting are in the log. The swap
  // empties the log, so a second call returns only what came in between.
  std::vector<std::string> Events() {
    Services::run_posted();
    std::vector<std::string> out;
    out.swap(seen);
    return out;
  }

  std::shared_ptr<ManualNetwork> net = std::make_shared<ManualNetwork>();
  ManualAds ads;
  std::vector<std::string> seen;
};

TEST_F(AdFlowsTest, AVideoOpensStartsPaysAndClosesInThatOrderAndIsUsedUp) {
  ads.load_rewarded("v", {});
  ASSERT_EQ(ads.fills.size(), 1u);
  EXPECT_FALSE(ads.rewarded_ready());
  ads.Filled(AdFormat::Rewarded, ads.fills[0].second, true);
  EXPECT_TRUE(ads.rewarded_ready());
  EXPECT_EQ(Events(), std::vector<std::string>{"loaded rewarded"});

  std::vector<bool> closes;
  ads.show_rewarded([&](bool earned) { closes.push_back(earned); });
  // Readiness is spent when the show starts, before anything has closed.
  EXPECT_FALSE(ads.rewarded_ready()) << "used up";
  ASSERT_EQ(ads.presents.size(), 1u);
  // A presentation's own number, taken from presents and not from the load's entry in fills.
  // Rewarded and Finished below are answered with it.
  const uint64_t t = ads.presents[0].second;
  ads.show_rewarded([&](bool earned) { closes.push_back(earned); });  // nothing ready: nothing happens
  EXPECT_EQ(ads.presents.size(), 1u);
  ads.Rewarded(t);
  ads.Rewarded(t);  // a reward is granted once
  ads.Finished(AdFormat::Rewarded, t);
  ads.Finished(AdFormat::Rewarded, t);  // and closes once
  // The test reported only the reward and the finish, so "opened" and "started" come from the show
  // itself. The refused second show adds no event, and its callback is not called either: closes
  // holds a single true.
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"opened rewarded", "started", "rewarded 1 Reward", "closed rewarded"}));
  EXPECT_EQ(closes, std::vector<bool>{true});
}

TEST_F(AdFlowsTest, AnswersOfAReplacedOrDestroyedRequestAreDropped) {
  ads.load_interstitial("i", {});
  ads.load_interstitial("i", {});  // replaces the first
  ASSERT_EQ(ads.fills.size(), 2u);
  // A successful answer still counts for nothing when it carries the first request's number. Only
  // the second request's number makes the advert ready, so one "loaded" is logged and not two.
  ads.Filled(AdFormat::Interstitial, ads.fills[0].second, true);
  EXPECT_FALSE(ads.interstitial_ready());
  ads.Filled(AdFormat::Interstitial, ads.fills[1].second, true);
  EXPECT_TRUE(ads.interstitial_ready());
  EXPECT_EQ(Events(), std::vector<std::string>{"loaded interstitial"});

  ads.load_banner("b", eng::BannerPosition::TopRight, false, {});
  ads.destroy_banner();
  // No load followed the banner's, so back() is the request that was just destroyed. Its fill
  // shows no banner and raises no event.
  ads.Filled(AdFormat::Banner, ads.fills.back().second, true);
  EXPECT_FALSE(ads.banner_showing());
  EXPECT_TRUE(Events().empty());
}

TEST_F(AdFlowsTest, ALoadThatCompletesOfflineFailsAndOneThatDoesNotFillSaysWhy) {
  ads.load_rewarded("v", {});
  // The network goes down after the request was made. The fill then reports success, yet the load
  // fails with kNoNetwork, so reachability counts when the answer arrives.
  net->up = false;
  ads.Filled(AdFormat::Rewarded, ads.fills.back().second, true);
  EXPECT_FALSE(ads.rewarded_ready());
  // Back online before the banner's answer, so that its failure carries the message given to
  // Filled and not the one about the network.
  net->up = true;
  ads.load_banner("b", eng::BannerPosition::Top, true, {});
  ads.Filled(AdFormat::Banner, ads.fills.back().second, false, "No fill");
  EXPECT_EQ(Events(), (std::vector<std::string>{std::string("failed rewarded: ") + AdFlows::kNoNetwork,
                                                "failed banner: No fill"}));
}

TEST_F(AdFlowsTest, TheNextInterstitialLoadsWhileOnePlays) {
  ads.load_interstitial("i", {});
  ads.Filled(AdFormat::Interstitial, ads.fills.back().second, true);
  int closed = 0;
  ads.show_interstitial([&] { ++closed; });
  // Kept apart from the next load's number: finishing the playing advert must close that one and
  // leave the newly loaded one alone.
  const uint64_t playing = ads.presents.back().second;
  ads.load_interstitial("i", {});
  ads.Filled(AdFormat::Interstitial, ads.fills.back().second, true);
  EXPECT_TRUE(ads.interstitial_ready());
  EXPECT_TRUE(ads.showing(AdFormat::Interstitial));
  ads.Finished(AdFormat::Interstitial, playing);
  EXPECT_EQ(Events(), (std::vector<std::string>{"loaded interstitial", "opened interstitial",
                                                "loaded interstitial", "closed interstitial"}));
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(ads.interstitial_ready()) << "the next one stays ready";
}

TEST_F(AdFlowsTest, ABannerShowsOnceLoadedUnlessHiddenAndASessionEndForgetsEverything) {
  // Hiding while no banner is loaded does not carry over: the one loaded next still shows itself.
  ads.show_banner(false);
  ads.load_banner("b", eng::BannerPosition::BottomLeft, false, {});
  EXPECT_EQ(ads.banner_position(), eng::BannerPosition::BottomLeft);
  ads.Filled(AdFormat::Banner, ads.fills.back().second, true);
  EXPECT_TRUE(ads.banner_showing()) << "a new banner shows itself";
  ads.show_banner(false);
  EXPECT_FALSE(ads.banner_showing());
  ads.show_banner(true);
  EXPECT_TRUE(ads.banner_showing());
  // A lower bound, since the test does not fix how many notices each step gives. The count is kept
  // to prove below that the session's end gives at least one more.
  const int changes = ads.banner_changes;
  EXPECT_GE(changes, 4);

  ads.load_rewarded("v", {});
  const uint64_t pending = ads.fills.back().second;
  // Ends the session with a banner on screen and a video on its way. The video's answer then comes
  // with the number it was given, online and filled, and must still be dropped.
  ads.end_session();
  ads.Filled(AdFormat::Rewarded, pending, true);
  EXPECT_FALSE(ads.banner_showing());
  EXPECT_FALSE(ads.rewarded_ready());
  EXPECT_GT(ads.banner_changes, changes);
}

}  // namespace
