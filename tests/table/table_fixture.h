// Drives the real play scene headless: a fresh engine on the virtual clock, a
// temporary data folder and store, the headless art, the game state, and a
// driver that plays the user's seat through taps and swipes while an observer
// checks every play, trick and round.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bidding/BidSelectUI.h"
#include "headless/art.h"
#include "headless/simulator.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "rules/play.h"
#include "scoring/ScoreUI.h"
#include "scoring/WinUI.h"
#include "table/AppHooks.h"
#include "table/CardCell.h"
#include "table/DistributUI.h"
#include "table/GS.h"
#include "table/PlayCues.h"
#include "table/PlayScene.h"
#include "table/PlayUI.h"

namespace tabletest {

struct ToastSpy : eng::Toasts {
  std::vector<std::string> shown;
  void show(const std::string& text, int) override { shown.push_back(text); }
  int count(const std::string& text) const {
    return static_cast<int>(std::count(shown.begin(), shown.end(), text));
  }
};

struct NetworkSpy : eng::Network {
  bool up = false;
  bool reachable() const override { return up; }
};

// What the observer saw of one round.
struct RoundLog {
  std::array<CardList, 4> dealt;                   // hands as dealt, by seat
  std::vector<std::pair<int, std::string>> plays;  // seat, code
  int tricks = 0;
  std::array<int, 4> made{};
  std::array<int, 4> bids{};
};

class TableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/table_test_XXXXXX";
    dir_ = mkdtemp(tmpl);
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    eng::Paths::use_data_dir(dir_);
    eng::PreferenceStore::open(eng::Paths::join(dir_, "prefs.json"));
    toasts_ = std::make_shared<ToastSpy>();
    network_ = std::make_shared<NetworkSpy>();
    eng::ServiceSet set;
    set.toasts = toasts_;
    set.network = network_;
    eng::Services::install(set);
    eng::Random::instance().seed(11);
    eng::Random::instance().clear_queued();
    eng::Resources::clear();
    eng::RegisterHeadlessArt();
    // The table alone: leaving it asks for a scene this fixture lacks.
    eng::Engine::get().register_scene("Play", BuildPlayScene);
    eng::Engine::get().register_scene("Blank", [](eng::Node*) {});
    AppHooks::OnSceneMissing = [this](const std::string& s) { missing_scenes_.push_back(s); };
    gs_ = GS::CreateGameState(nullptr);
    // Every table here also checks that the cues heard of each change they show.
    PlayCues::Verify = true;
    PlayCues::Missed = 0;
    eng::Engine::get().step_frame();
    eng::log::take_captured();
  }

  void TearDown() override {
    EXPECT_EQ(PlayCues::Missed, 0) << "frames whose cues changed unannounced";
    PlayCues::Verify = false;
    AppHooks::OnSceneMissing = nullptr;
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    GS::Inst = nullptr;
    eng::Services::install({});
    eng::Resources::clear();
    eng::Random::instance().clear_queued();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  eng::Engine& engine() { return eng::Engine::get(); }
  eng::PreferenceStore& store() { return eng::PreferenceStore::instance(); }
  double now() { return engine().now(); }
  eng::Node* Find(const std::string& path) {
    return engine().scene() ? engine().scene()->find(path) : nullptr;
  }
  eng::Node* Need(const std::string& path) {
    eng::Node* n = Find(path);
    EXPECT_NE(n, nullptr) << path;
    return n;
  }

  void StepSeconds(double s) {
    const int frames = static_cast<int>(s * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) engine().step_frame();
  }
  // Runs frames until pred holds; false when max_seconds of virtual time pass first.
  bool RunUntil(const std::function<bool()>& pred, double max_seconds, bool jump = true) {
    const double end = now() + max_seconds;
    while (!pred()) {
      if (now() > end) return false;
      if (jump)
        engine().step_to_next_event(0.25);
      else
        engine().step_frame();
    }
    return true;
  }

  // Seats a table and waits for the play screen to open.
  // before_scene runs once the seats are taken and before the screen opens
  // (the place to queue the shuffle's and the dealer's draws).
  void OpenTable(Varient v, int rounds, int betIndex = 0, const std::function<void()>& before_scene = {}) {
    // The last table's screen goes first, so none of its steps draws from
    // the random source or answers for the new one.
    if (engine().scene_name() == "Play") {
      engine().load_scene("Blank");
      engine().step_frame();
      engine().step_frame();
      ASSERT_EQ(PlayUI::Inst, nullptr);
    }
    gs_->_tableInfo->gameVarient = v;
    gs_->_tableInfo->TotalRound = rounds;
    gs_->LoadGameWithTableInfo(betIndex);
    ASSERT_EQ(gs_->_playersUIInfo.size(), 4u);
    if (before_scene) before_scene();
    for (auto& p : gs_->_playersUIInfo) chips_before_ += p->detail->chip;
    // A fresh screen: round 1 dealt, no result showing (the last table's screen may still be up).
    ASSERT_TRUE(RunUntil(
        [&] {
          return engine().scene_name() == "Play" && PlayUI::Inst && DistributUI::Inst &&
                 PlayUI::Inst->_currentRound == 1 && !ResultOpen();
        },
        5));
  }

  // ---- The user's seat ----
  bool BidPanelOpen() {
    BidSelectUI* b = BidSelectUI::Inst;
    return b && b->_rectTrans->local_scale.x == 1 && b->Bid_Selection->local_position.x == 0 &&
           !gs_->touchEnable;
  }
  std::vector<CardCell*> Playable() {
    std::vector<CardCell*> out;
    for (CardCell* c : DistributUI::Inst->UserCards)
      if (c->card_Btn->interactable && c->isAbleToclick) out.push_back(c);
    return out;
  }
  bool ScorecardWaiting() {
    ScoreUI* s = ScoreUI::Inst;
    return s && s->_continueObj->active_self() && s->scoreCanvas->opacity == 1 &&
           s->node()->local_scale.x == 1 && s->scoreCanvas->blocks_pointer;
  }
  bool ResultOpen() { return WinUI::Inst && WinUI::Inst->rectTrans->local_scale.x == 1; }

  // Bid chooser: returns the bid value to tap (the button must be pressable).
  using BidPolicy = std::function<int()>;
  // Card chooser among the playable views.
  using PlayPolicy = std::function<CardCell*(const std::vector<CardCell*>&)>;

  BidPolicy RandomBid() {
    return [] {
      std::vector<int> ok;
      auto* b = BidSelectUI::Inst;
      for (size_t i = 0; i < b->bidButtons.size(); ++i)
        if (b->bidButtons[i]->interactable) ok.push_back(b->bidValues[i]);
      return ok[eng::Random::instance().Range(0, static_cast<int>(ok.size()))];
    };
  }
  PlayPolicy RandomCard() {
    return [](const std::vector<CardCell*>& v) {
      return v[eng::Random::instance().Range(0, static_cast<int>(v.size()))];
    };
  }

  // The user's seat played the robots' way: a player who wins now and then.
  BidPolicy EstimateBid() {
    return [] {
      const int want = rules::BidEstimate(RuleCards(PlayUI::Inst->PlayersData[0]->player_cards), eng::Random::instance());
      auto* b = BidSelectUI::Inst;
      int best = 0;  // the nil button is always pressable
      for (size_t i = 0; i < b->bidButtons.size(); ++i)
        if (b->bidButtons[i]->interactable && b->bidValues[i] <= want) best = std::max(best, b->bidValues[i]);
      return best;
    };
  }
  PlayPolicy RobotCard() {
    return [](const std::vector<CardCell*>& v) {
      const CardPtr want = eng::UserSeatRobotChoice();
      auto it = std::find_if(v.begin(), v.end(), [&](CardCell* c) { return c->_card == want; });
      EXPECT_NE(it, v.end()) << "the robot choice for the user's seat is not playable";
      return it == v.end() ? v.front() : *it;
    };
  }

  // The round's follow-suit rule over the records as the screen shows them:
  // seat's cards and the trick's first n cards.
  static rules::Cards Allowed(int seat, const CardList& hand, const CardList& trick, size_t n) {
    rules::Round probe;
    probe.hand[seat] = RuleCards(hand);
    for (size_t i = 0; i < n; ++i) probe.trick.add(RuleCard(*trick[i]), trick[i]->_deckindex);
    return probe.Playable(seat);
  }

  // Checks the user's marking against the follow-suit rule at the user's turn.
  void CheckMarking() {
    auto* d = DistributUI::Inst;
    CardList held;
    for (CardCell* c : d->UserCards) held.push_back(c->_card);
    const rules::Cards allowed = Allowed(0, held, d->FourDeckCardList, d->FourDeckCardList.size());
    for (CardCell* c : d->UserCards)
      EXPECT_EQ(c->card_Btn->interactable, (allowed & rules::Bit(RuleCard(*c->_card))) != 0)
          << c->_card->card_name;
  }

  // Watches the table after every step: rounds, plays, tricks.
  void Observe() {
    PlayUI* ui = PlayUI::Inst;
    DistributUI* d = DistributUI::Inst;
    if (!ui || !d) return;
    if (ui->_currentRound != seen_round_) {
      seen_round_ = ui->_currentRound;
      rounds_.emplace_back();
      for (int s = 0; s < 4; ++s) {
        rounds_.back().dealt[s] = ui->PlayersData[s]->player_cards;
        remaining_[s] = ui->PlayersData[s]->player_cards;
      }
      seen_trick_ = 0;
    }
    RoundLog& r = rounds_.back();
    const size_t n = d->FourDeckCardList.size();
    if (n < seen_trick_) seen_trick_ = 0;
    for (size_t i = seen_trick_; i < n; ++i) {
      const CardPtr& c = d->FourDeckCardList[i];
      const int seat = c->_deckindex;
      auto& hand = remaining_[seat];
      auto it = std::find(hand.begin(), hand.end(), c);
      EXPECT_NE(it, hand.end()) << "seat " << seat << " played " << c->card_name << " it does not hold";
      EXPECT_TRUE(Allowed(seat, hand, d->FourDeckCardList, i) & rules::Bit(RuleCard(*c)))
          << "seat " << seat << " did not follow suit with " << c->card_name;
      if (i > 0) {
        EXPECT_EQ(seat, (d->FourDeckCardList[i - 1]->_deckindex + 1) % 4);
      }
      if (it != hand.end()) hand.erase(it);
      r.plays.emplace_back(seat, c->card_name);
    }
    if (n == 4 && seen_trick_ < 4) trick_full_ = true;
    if (n == 0 && trick_full_) {
      trick_full_ = false;
      ++r.tricks;
    }
    seen_trick_ = n;
  }

  // Plays until the result opens; false on a stall.
  bool PlayToResult(BidPolicy bid, PlayPolicy play, double max_seconds = 2000) {
    return PlayUntil(
        bid, play, [this] { return ResultOpen(); }, max_seconds);
  }
  // Plays the user's seat (and taps the scorecard on) until `until` holds.
  bool PlayUntil(BidPolicy bid, PlayPolicy play, const std::function<bool()>& until,
                 double max_seconds = 2000) {
    const double end = now() + max_seconds;
    while (!until()) {
      if (now() > end) return false;
      Observe();
      if (BidPanelOpen()) {
        const int v = bid();
        rounds_.back().bids[0] = v;
        engine().tap(Need("Play/BidLayer/BidPanel/Bid" + std::to_string(v)));
        engine().step_frame();
        continue;
      }
      if (PlayUI::Inst && PlayUI::Inst->isMyTurn) {
        CheckMarking();
        auto ok = Playable();
        if (ok.empty()) return false;
        engine().drag(play(ok)->node());
        engine().step_frame();
        continue;
      }
      if (ScorecardWaiting()) {
        RoundLog& r = rounds_.back();
        for (int s = 0; s < 4; ++s) {
          r.made[s] = PlayUI::Inst->PlayersData[s]->handDetail.Made;
          r.bids[s] = PlayUI::Inst->PlayersData[s]->handDetail.Bid;
        }
        engine().tap(Need("Play/Scorecard/Canvas/Continue"));
        engine().step_frame();
        continue;
      }
      engine().step_to_next_event(0.25);
    }
    Observe();
    return true;
  }

  // Invariants of every round seen so far.
  void CheckRounds() {
    for (const RoundLog& r : rounds_) {
      std::set<std::string> codes;
      for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(r.dealt[s].size(), 13u);
        for (auto& c : r.dealt[s]) codes.insert(c->card_name);
      }
      EXPECT_EQ(codes.size(), 52u);
      EXPECT_EQ(r.plays.size(), 52u);
      EXPECT_EQ(r.tricks, 13);
      EXPECT_EQ(r.made[0] + r.made[1] + r.made[2] + r.made[3], 13);
      for (int s = 1; s < 4; ++s) {
        EXPECT_GE(r.bids[s], 1);
        EXPECT_LE(r.bids[s], 13);
      }
      for (int s = 0; s < 4; ++s)
        EXPECT_TRUE(
            std::is_sorted(r.dealt[s].begin(), r.dealt[s].end(), [](const CardPtr& a, const CardPtr& b) {
              return a->card_type != b->card_type ? a->card_type < b->card_type
                                                  : a->card_value < b->card_value;
            }));
    }
  }

  std::string dir_;
  GS* gs_ = nullptr;
  std::shared_ptr<ToastSpy> toasts_;
  std::shared_ptr<NetworkSpy> network_;
  std::vector<std::string> missing_scenes_;
  double chips_before_ = 0;

  std::vector<RoundLog> rounds_;
  std::array<CardList, 4> remaining_;
  int seen_round_ = -1;
  size_t seen_trick_ = 0;
  bool trick_full_ = false;
};

}  // namespace tabletest
