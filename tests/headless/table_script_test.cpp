// Script lines against the real play scene: the opening table, a bid by its
// button, a card played by a swipe, the back button's alert and leaving the
// table, and the fake lines reaching their fakes.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bidding/BidSelectUI.h"
#include "headless/runner.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "platform/tween.h"
#include "table/CardCell.h"
#include "table/DistributUI.h"
#include "table/PlayUI.h"

namespace {

class TableScript : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("quillane-tscript-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    eng::HarnessOptions o;
    o.seed = 4;
    o.data_dir = (dir_ / "data").string();
    o.history = (dir_ / "history.jsonl").string();
    h_ = std::make_unique<eng::Harness>(o);
    h_->set_output(&out_);
  }
  void TearDown() override {
    h_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Run(const std::string& script) {
    auto r = h_->run_script(script);
    ASSERT_TRUE(r.ok()) << r.message;
  }

  // Advances frame by frame until ready() holds, at most seconds of game time.
  template <class F>
  bool AdvanceUntil(F ready, double seconds) {
    for (int f = 0; f < seconds * 60; ++f) {
      if (ready()) return true;
      h_->advance_frames(1);
    }
    return ready();
  }

  static bool BidDue() {
    auto* b = BidSelectUI::Inst;
    return b && b->_rectTrans->local_scale.x == 1 && b->Bid_Selection->local_position.x == 0 &&
           !eng::TweenService::IsTweening(b->Bid_Selection);
  }

  std::filesystem::path dir_;
  std::unique_ptr<eng::Harness> h_;
  std::ostringstream out_;
};

TEST_F(TableScript, OpeningBidAndASwipedCard) {
  // The run starts on the table's first frame, at the automatic stake: 8,000 for a fresh 50,000
  // (the dearest bet below a fifth of the balance); four boots make the pot.
  Run("expect-text Play/RoundText Round : 1/5\n"
      "expect-active Play/Hand true\n"
      "expect-text Play/Pot/Value 8,000\n"
      "advance 3\n"
      "expect-text Play/Pot/Value 32,000\n"
      "expect-text Play/Seat0/Chips 42,000\n");

  ASSERT_TRUE(AdvanceUntil(BidDue, 30)) << "the user's bid never came";
  Run("expect-text Play/Seat0/Bid 00/00\n"
      "tap Play/BidLayer/BidPanel/Bid2\n"
      "expect-text Play/Seat0/Bid 0/2\n"
      "expect-text Play/Bubble0/Text I Bid 2\n");

  ASSERT_TRUE(AdvanceUntil([] { return PlayUI::Inst->isMyTurn; }, 30)) << "the user's turn never came";
  CardCell* card = nullptr;
  for (CardCell* c : DistributUI::Inst->UserCards)
    if (c->card_Btn->interactable) card = c;
  ASSERT_TRUE(card);
  const std::string code = card->_card->card_name;
  Run("dump Play/Hand\n");
  const auto before = nlohmann::json::parse(out_.str());
  EXPECT_EQ(before["children"].size(), 13u);
  Run("drag Play/Hand/" + code + "\nadvance 0.1\nexpect-active Play/Tricks/" + code + " true\n");
  EXPECT_FALSE(PlayUI::Inst->isMyTurn);
  EXPECT_EQ(h_->find("Play/Hand/" + code), nullptr);
}

TEST_F(TableScript, BackKeyAlertAndLeavingLandsOnTheDashboard) {
  // The back key asks before leaving and a second press says no; the back button asks too.
  Run("advance 1\nkey back\nadvance 1\nexpect-active Play/Alert/Popup/Btn1 true\nkey back\nadvance 1\n"
      "expect-active Play/Alert false\ntap Play/BackBtn\nadvance 1\n"
      "expect-active Play/Alert/Popup/Btn1 true\n"
      "expect-text Play/Alert/Popup/Msg If you leave the table, You lose your boot amount.\n");
  Run("tap Play/Alert/Popup/Btn1\nadvance 0.9\nexpect-active Play/Alert true\nadvance 0.3\n"
      "expect-active Dashboard/Modes/ClassicBtn true\n");
  EXPECT_EQ(eng::Engine::get().scene_name(), "Dashboard");
}

TEST_F(TableScript, FakeLinesSteerTheFakes) {
  auto& f = h_->fakes();
  Run("network off\nad rewarded none\nad interstitial ready\ngameservice signin fail\n");
  EXPECT_FALSE(f.network->reachable());
  EXPECT_FALSE(f.ads->rewarded_ready());
  EXPECT_TRUE(f.ads->interstitial_ready());
  EXPECT_FALSE(f.game->sign_in_ok);
  Run("network on\nad rewarded ready\nad rewarded skipped\ngameservice signin ok\n");
  EXPECT_TRUE(f.network->reachable());
  EXPECT_TRUE(f.ads->rewarded_ready());
  EXPECT_FALSE(f.ads->rewarded_earns);
  EXPECT_TRUE(f.game->sign_in_ok);
  for (const char* bad : {"network maybe", "ad banner ready", "ad rewarded later", "gameservice signin",
                          "gameservice login ok", "share", "share maybe", "share shared now"})
    EXPECT_EQ(h_->run_line(bad, 9).code, 2) << bad;
}

TEST_F(TableScript, ShareLineSetsWhatTheSheetAnswersFromThenOn) {
  auto answer = [&] {
    eng::ShareResult got{};
    std::string app;
    eng::Services::get().share->share("", "subject", "text", [&](eng::ShareResult r, std::string t) {
      got = r;
      app = t;
    });
    h_->advance_frames(1);  // the answer comes back on the main loop
    EXPECT_EQ(app, "fake.app");
    return got;
  };
  EXPECT_EQ(answer(), eng::ShareResult::Shared) << "shared unless told";
  struct Case {
    const char* line;
    eng::ShareResult result;
  };
  const Case cases[] = {{"share cancelled", eng::ShareResult::NotShared},
                        {"share unknown", eng::ShareResult::Unknown},
                        {"share shared", eng::ShareResult::Shared}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Run(std::string(c.line) + "\n");
    EXPECT_EQ(answer(), c.result);
    EXPECT_EQ(answer(), c.result);  // it stays until told otherwise
  }
}

}  // namespace
