// The user's hand on the real screen: raise on enter, double click and swipe,
// what may not be played, the hint toast and its limit, and the tints.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "tests/table/table_fixture.h"

namespace tabletest {
namespace {

class Gestures : public TableFixture {
 protected:
  // K-14 swapped into the user's hand: the user holds S-2..S-14 with K-14 for S-10.
  static void QueueUserAceDeck() {
    for (int i = 0; i < 52; ++i) eng::Random::instance().push_float(i == 17 ? 22.5f / 35.f : 0.f);
  }
  // A table where the user bids first and leads the first trick.
  void OpenUserFirst(const std::function<void()>& extra = {}) {
    OpenTable(Varient::Quick, 1, 0, [extra] {
      if (extra) extra();
      eng::Random::instance().push_int(3);
    });
  }
  bool ToMyTurn() {
    return PlayUntil([] { return 1; }, RandomCard(), [] { return PlayUI::Inst->isMyTurn; }, 60);
  }
  CardCell* View(const std::string& code) {
    eng::Node* n = Find("Play/Hand/" + code);
    return n ? n->get<CardCell>() : nullptr;
  }
  size_t HandSize() { return DistributUI::Inst->UserCards.size(); }
};

TEST_F(Gestures, ADoubleClickWithinFourTenthsPlaysAndSlowerClicksDoNot) {
  OpenUserFirst();
  ASSERT_TRUE(ToMyTurn());
  ASSERT_TRUE(DistributUI::Inst->FourDeckCardList.empty());  // the user leads: all playable
  CardCell* card = DistributUI::Inst->UserCards[4];
  const std::string code = card->_card->card_name;

  engine().tap(card->node());
  StepSeconds(0.2);
  EXPECT_TRUE(card->isCardUp);  // a single tap leaves the card raised
  StepSeconds(0.3);
  engine().tap(card->node());  // 0.5 s after the first: a single click again, lowering it
  StepSeconds(0.2);
  EXPECT_EQ(HandSize(), 13u);
  EXPECT_FALSE(card->isCardUp);
  EXPECT_EQ(gs_->_Count, 2);

  StepSeconds(0.1);
  engine().tap(card->node());  // 0.3 s after the last click: played
  EXPECT_EQ(HandSize(), 12u);
  EXPECT_FALSE(PlayUI::Inst->isMyTurn);
  EXPECT_EQ(gs_->_Count, 0);
  ASSERT_EQ(DistributUI::Inst->FourDeckCardList.size(), 1u);
  EXPECT_EQ(DistributUI::Inst->FourDeckCardList[0]->card_name, code);
  EXPECT_EQ(Need("Play/Tricks/" + code)->get<CardCell>(), card);

  // The rest of the hand closes up: 12 cards from slot 0, slots as card_Index,
  // sliding to places half a slot right of theirs, so that the hand is centred.
  const std::array<eng::Vec3, 13>& slots = DistributUI::Inst->userCardRef;
  const float half = (slots[1].x - slots[0].x) / 2;
  ASSERT_EQ(HandSize(), 12u);
  EXPECT_NE(DistributUI::Inst->UserCards[0]->node()->local_position.x, slots[0].x + half) << "slides, not a jump";
  StepSeconds(0.3);
  for (size_t i = 0; i < HandSize(); ++i) {
    CardCell* c = DistributUI::Inst->UserCards[i];
    EXPECT_EQ(c->_card->card_Index, static_cast<int>(i) + 1);
    EXPECT_FLOAT_EQ(c->node()->local_position.x, slots[i].x + half);
    EXPECT_EQ(c->node()->local_position.y, slots[i].y);
    EXPECT_EQ(c->card_Animator->ints["R"], static_cast<int>(i) + 1);
  }
  EXPECT_FLOAT_EQ(DistributUI::Inst->UserCards[0]->node()->local_position.x +
                      DistributUI::Inst->UserCards[11]->node()->local_position.x,
                  2 * slots[6].x);
  StepSeconds(0.4);
  EXPECT_EQ(card->node()->local_position.x, DistributUI::Inst->deckCardRef[0].x);
  EXPECT_EQ(card->node()->local_position.y, DistributUI::Inst->deckCardRef[0].y);
}

TEST_F(Gestures, NothingPlaysOutsideTheTurnOrOnAGreyedCardAndEnterRaisesDuringRobotsPlay) {
  // Find a user turn that follows a led suit the user holds beside other suits.
  bool found = false;
  for (uint64_t seed = 1; seed < 30 && !found; ++seed) {
    eng::Random::instance().seed(seed);
    OpenTable(Varient::Quick, 1, 0);
    found = PlayUntil(
        RandomBid(), RandomCard(),
        [&] {
          if (!PlayUI::Inst->isMyTurn) return false;
          for (CardCell* c : DistributUI::Inst->UserCards)
            if (!c->card_Btn->interactable) return true;
          return false;
        },
        400);
    if (!found) continue;
    CardCell* grey = nullptr;
    CardCell* legal = nullptr;
    for (CardCell* c : DistributUI::Inst->UserCards) (c->card_Btn->interactable ? legal : grey) = c;
    ASSERT_TRUE(grey && legal);
    EXPECT_EQ(grey->card_Img->tint, GS::HexToColor(gs_->card_colors.NormalDisable));
    const size_t n = HandSize();
    engine().tap(grey->node());
    StepSeconds(0.1);
    engine().tap(grey->node());
    engine().drag(grey->node());
    EXPECT_EQ(HandSize(), n);
    EXPECT_TRUE(PlayUI::Inst->isMyTurn);

    engine().drag(legal->node());  // a swipe plays a playable card
    EXPECT_EQ(HandSize(), n - 1);
    EXPECT_FALSE(PlayUI::Inst->isMyTurn);
    if (HandSize() < 2) continue;

    // Robots' play: no gesture plays, but the raise follows the finger.
    CardCell* a = DistributUI::Inst->UserCards[0];
    CardCell* b = DistributUI::Inst->UserCards[1];
    engine().tap(a->node());
    engine().tap(a->node());
    EXPECT_EQ(HandSize(), n - 1);
    engine().press(a->node());
    EXPECT_TRUE(a->isCardUp);
    engine().enter(b->node());
    EXPECT_TRUE(b->isCardUp);
    EXPECT_FALSE(a->isCardUp);
    engine().release(b->node());  // ends a drag that began on a: still nothing played
    EXPECT_EQ(HandSize(), n - 1);
    StepSeconds(0.2);
    EXPECT_EQ(b->node()->local_position.y, b->cardinitY + b->cardUpFactor);
    EXPECT_EQ(a->node()->local_position.y, a->cardinitY);
  }
  EXPECT_TRUE(found);
}

TEST_F(Gestures, NoRaiseDuringTheDealOrTheBidding) {
  OpenUserFirst();
  ASSERT_TRUE(RunUntil([&] { return HandSize() >= 2; }, 10, false));
  CardCell* first = DistributUI::Inst->UserCards[0];
  engine().press(first->node());
  engine().release(first->node());
  EXPECT_FALSE(first->isCardUp);
  ASSERT_TRUE(RunUntil([&] { return BidPanelOpen(); }, 10));
  engine().press(first->node());
  engine().enter(DistributUI::Inst->UserCards[5]->node());
  engine().release(DistributUI::Inst->UserCards[5]->node());
  for (CardCell* c : DistributUI::Inst->UserCards) EXPECT_FALSE(c->isCardUp);
  EXPECT_EQ(HandSize(), 13u);
}

TEST_F(Gestures, TheHintShowsFromTheFifthSingleTapAndAtMostFiveTimes) {
  struct Case {
    int storedShowCount;
    int expectedToasts;
  };
  for (const Case c : {Case{0, 5}, Case{3, 2}, Case{5, 0}}) {
    SCOPED_TRACE(c.storedShowCount);
    store().SetInt("showCount", c.storedShowCount);
    gs_->_Count = 0;  // counts taps since the last card played, across tables
    toasts_->shown.clear();
    OpenUserFirst();
    ASSERT_TRUE(ToMyTurn());
    StepSeconds(2);  // the bubbles' draws are over
    for (int i = 0; i < 40; ++i) eng::Random::instance().push_int(0);
    CardCell* card = DistributUI::Inst->UserCards[0];
    for (int tap = 1; tap <= 12; ++tap) {
      engine().tap(card->node());
      if (tap == 4) {
        EXPECT_EQ(toasts_->count("Double tap or Swipe to throw card."), 0);
      }
      StepSeconds(0.5);
    }
    eng::Random::instance().clear_queued();
    EXPECT_EQ(toasts_->count("Double tap or Swipe to throw card."), c.expectedToasts);
    EXPECT_EQ(store().GetInt("showCount"), c.storedShowCount + c.expectedToasts);
    EXPECT_EQ(HandSize(), 13u);
  }
  // Saved: a fresh read of the store file has the count.
  eng::PreferenceStore::open(store().path());
  EXPECT_EQ(store().GetInt("showCount"), 5);
}

TEST_F(Gestures, ARaisedSpadeIsSelectedAndLoweredBackToTrump) {
  OpenUserFirst(QueueUserAceDeck);
  ASSERT_TRUE(ToMyTurn());
  CardCell* spade = View("K-14");
  CardCell* plain = View("S-2");
  ASSERT_TRUE(spade && plain);
  EXPECT_EQ(spade->card_Img->tint, GS::HexToColor(gs_->card_colors.Trump));
  EXPECT_EQ(plain->card_Img->tint, GS::HexToColor(gs_->card_colors.Normal));
  engine().drag(plain->node());  // lead S-2; the robots play next
  ASSERT_FALSE(PlayUI::Inst->isMyTurn);

  engine().press(spade->node());
  engine().release(spade->node());
  StepSeconds(0.2);
  EXPECT_TRUE(spade->isCardUp);
  EXPECT_EQ(spade->card_Img->tint, GS::HexToColor(gs_->card_colors.Selected));
  CardCell* other = View("S-3");
  engine().press(other->node());
  engine().release(other->node());
  StepSeconds(0.2);
  EXPECT_FALSE(spade->isCardUp);
  EXPECT_EQ(spade->card_Img->tint, GS::HexToColor(gs_->card_colors.Trump));
  EXPECT_EQ(spade->node()->local_position.y, spade->cardinitY);
}

TEST_F(Gestures, TheTableBlinksEveryThirtiethFrameOfTheUsersTurn) {
  OpenUserFirst();
  ASSERT_TRUE(ToMyTurn());
  PlayUI* ui = PlayUI::Inst;
  eng::ImageView* felt = Need("Play/Table")->get<eng::ImageView>();
  ASSERT_TRUE(ui->isIndicating);
  EXPECT_TRUE(Need("Play/Seat0/Glow")->active_self());
  engine().step_frame();
  const int index = ui->index, counter = ui->counter;
  const int toBlink = 30 - counter;
  for (int f = 1; f < toBlink; ++f) engine().step_frame();
  EXPECT_EQ(ui->index, index);
  engine().step_frame();
  EXPECT_EQ(ui->index, index + 1);
  EXPECT_EQ(ui->counter, 0);
  EXPECT_EQ(felt->tint, ui->tableDim[(index + 1) % 2]);
  for (int f = 0; f < 30; ++f) engine().step_frame();
  EXPECT_EQ(felt->tint, ui->tableDim[(index + 2) % 2]);

  // While the user thinks (nothing left to run but the cue), the window redraws only for the blinks.
  for (int f = 0; f < 600 && (std::isfinite(engine().scheduler().next_due()) || engine().tweens().running());
       ++f)
    engine().step_frame();
  ASSERT_TRUE(ui->isIndicating);
  engine().take_dirty();
  std::vector<int> blinks, dirty;
  for (int f = 0; f < 120; ++f) {
    const int before = ui->index;
    engine().step_frame();
    if (ui->index != before) blinks.push_back(f);
    if (engine().take_dirty()) dirty.push_back(f);
  }
  EXPECT_EQ(blinks.size(), 4u);
  EXPECT_EQ(dirty, blinks);

  // A window sleeps until the frame the cue asks for: each such frame blinks, none before.
  auto* clock = dynamic_cast<eng::VirtualClock*>(&engine().clock());
  ASSERT_NE(clock, nullptr);
  for (int b = 0; b < 4; ++b) {
    const uint64_t due = engine().update_due_frame();
    ASSERT_GT(due, clock->frame());
    ASSERT_NE(due, eng::Engine::kNoUpdateDue);
    const int before = ui->index;
    if (due - clock->frame() > 1) {
      clock->advance_frames(due - clock->frame() - 1);
      engine().frame();
      EXPECT_EQ(ui->index, before) << "blink " << b << " came early";
    }
    clock->advance_frames(1);
    engine().frame();
    EXPECT_EQ(ui->index, before + 1) << "blink " << b;
    EXPECT_EQ(ui->counter, 0);
    EXPECT_EQ(felt->tint, ui->tableDim[ui->index % 2]);
  }

  engine().drag(DistributUI::Inst->UserCards[0]->node());  // played: the cue stops
  engine().step_frame();
  EXPECT_FALSE(ui->isIndicating);
  EXPECT_EQ(ui->index, 0);
  EXPECT_EQ(felt->tint, ui->tableDim[0]);
}

}  // namespace
}  // namespace tabletest
