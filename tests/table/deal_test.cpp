// Round setup and the deal on the real screen: who gets which shuffled
// position, the hand order, the order the cards fly in, the boot taken once,
// the card flip, and the screen's score button.
#include <gtest/gtest.h>

#include "tests/table/table_fixture.h"

namespace tabletest {
namespace {

// Zero draws keep the deck as Resources lists it: sorted by name, so positions
// 0-12 are the F cards, 13-25 the K cards, 26-38 the L cards and 39-51 the S cards.
void QueueIdentityShuffle() {
  for (int i = 0; i < 52; ++i) eng::Random::instance().push_float(0.f);
}

std::vector<std::string> Codes(const CardList& l) {
  std::vector<std::string> v;
  for (auto& c : l) v.push_back(c->card_name);
  return v;
}

class Deal : public TableFixture {};

TEST_F(Deal, ShuffledPositionsGoToSeatsThreeTwoOneZeroAndHandsAreSorted) {
  OpenTable(Varient::Quick, 1, 0, [] {
    QueueIdentityShuffle();
    eng::Random::instance().push_int(0);  // dealer 0, seat 1 first
  });
  auto& seats = PlayUI::Inst->PlayersData;
  EXPECT_EQ(Codes(seats[3]->player_cards),
            (std::vector<std::string>{"F-2", "F-3", "F-4", "F-5", "F-6", "F-7", "F-8", "F-9", "F-10", "F-11",
                                      "F-12", "F-13", "F-14"}));
  EXPECT_EQ(seats[2]->player_cards.back()->card_name, "K-14");
  EXPECT_EQ(seats[1]->player_cards.front()->card_name, "L-2");
  EXPECT_EQ(seats[0]->player_cards.front()->card_name, "S-2");
  // Position 12 (F-9) went to seat 3, position 39 (S-10) to the user.
  EXPECT_EQ(seats[3]->player_cards[7]->card_name, "F-9");
  EXPECT_EQ(seats[0]->player_cards[8]->card_name, "S-10");
  EXPECT_TRUE(seats[2]->playerHaveK_1);
  EXPECT_FALSE(seats[0]->playerHaveK_1 || seats[1]->playerHaveK_1 || seats[3]->playerHaveK_1);
  EXPECT_EQ(DistributUI::Inst->First_Turn, 1);
  EXPECT_EQ(Need("Play/Seat0/Dealer")->local_scale.x, 1);
  EXPECT_EQ(Need("Play/Seat1/Dealer")->local_scale.x, 0);
}

TEST_F(Deal, CardsGoRoundFromTheFirstSeatAndTheUsersViewsHoldTheSortedHand) {
  OpenTable(Varient::Quick, 1, 0, [] { eng::Random::instance().push_int(1); });  // dealer 1, seat 2 first
  DistributUI* d = DistributUI::Inst;
  ASSERT_EQ(d->First_Turn, 2);
  // Each deal step makes one view: in the hand for the user, else a flyer
  // whose trigger names the robot seat.
  std::vector<int> order;
  eng::Node* hand = Need("Play/Hand");
  eng::Node* flying = Need("Play/Flying");
  int last = 0;
  size_t handCount = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (d->totalcard_dist != last) {
          EXPECT_EQ(d->totalcard_dist, last + 1);
          last = d->totalcard_dist;
          if (hand->child_count() > handCount) {
            handCount = hand->child_count();
            order.push_back(0);
          } else {
            eng::Node* v = flying->child(flying->child_count() - 1);
            order.push_back(v->get<eng::Animator>()->triggers.back()[1] - '0');
          }
        }
        return d->totalcard_dist == 52;
      },
      10, false));
  ASSERT_EQ(order.size(), 52u);
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>((2 + i) % 4)) << i;

  // The user's views: slot order, the sorted hand, face down until the bid.
  const CardList& cards = PlayUI::Inst->PlayersData[0]->player_cards;
  ASSERT_EQ(hand->child_count(), 13u);
  for (int i = 0; i < 13; ++i) {
    eng::Node* v = hand->child(i);
    EXPECT_EQ(v->name(), cards[i]->card_name);
    EXPECT_EQ(cards[i]->card_Index, i + 1);
    EXPECT_EQ(v->get<eng::Animator>()->triggers.front(), "U" + std::to_string(i + 1));
    EXPECT_EQ(v->get<eng::ImageView>()->sprite, eng::Resources::find("UI/", "cardBack"));
  }
  // Robots' flyers are gone half a second after their flight.
  StepSeconds(0.6);
  int flyers = 0;
  for (size_t i = 0; i < Need("Play/Flying")->child_count(); ++i)
    flyers += Need("Play/Flying")->child(i)->get<CardCell>() != nullptr;
  EXPECT_EQ(flyers, 0);
}

TEST_F(Deal, TheUsersCardsTurnFaceUpLeftToRightWhenTheBidPanelOpens) {
  OpenTable(Varient::Quick, 1, 0, [] { eng::Random::instance().push_int(3); });  // user bids first
  ASSERT_TRUE(RunUntil([&] { return BidSelectUI::Inst->_rectTrans->local_scale.x == 1; }, 10, false));
  auto& views = DistributUI::Inst->UserCards;
  ASSERT_EQ(views.size(), 13u);
  StepSeconds(5.0 / 60);  // 0.083 s: the first card has flipped, the last has not begun
  EXPECT_EQ(views[0]->card_Img->sprite, views[0]->_card->card_sprite);
  EXPECT_NE(views[12]->card_Img->sprite, views[12]->_card->card_sprite);
  StepSeconds(0.5);
  for (CardCell* c : views) {
    EXPECT_EQ(c->card_Img->sprite, c->_card->card_sprite);
    EXPECT_EQ(c->node()->local_scale.x, 1);
    EXPECT_EQ(c->cardinitY, c->node()->local_position.y);
  }
}

TEST_F(Deal, TheBootIsTakenOnceAndThePotKeepsFourBoots) {
  network_->up = false;
  OpenTable(Varient::Private, 2, 2);  // boot 8000
  std::array<double, 4> before{};
  for (int s = 0; s < 4; ++s) before[s] = gs_->_playersUIInfo[s]->detail->chip;
  EXPECT_EQ(Need("Play/RoundText")->get<eng::Text>()->text, "Round : 1/2");

  // Round 1: the scorecard button only explains itself.
  engine().tap(Need("Play/ScoreBtn"));
  EXPECT_EQ(toasts_->count("Scorecard not generate yet!"), 1);
  EXPECT_EQ(Need("Play/Scorecard")->local_scale.x, 0);

  ASSERT_TRUE(RunUntil([&] { return DistributUI::Inst->totalcard_dist > 0; }, 10));
  // Four boots as the deal starts, and no count-up running on under them.
  engine().step_frame();
  EXPECT_EQ(Need("Play/Pot/Value")->get<eng::Text>()->text, "32,000");
  StepSeconds(0.6);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(gs_->_playersUIInfo[s]->detail->chip, before[s] - 8000);
    EXPECT_EQ(Need("Play/Seat" + std::to_string(s) + "/Chips")->get<eng::Text>()->text,
              GS::FormatNumber(before[s] - 8000));
  }
  EXPECT_EQ(Need("Play/Pot/Value")->get<eng::Text>()->text, "32,000");
  EXPECT_EQ(ScorecardProfileCell::Inst->userNametxt[1]->text,
            GS::FilterTxt(gs_->_playersUIInfo[1]->detail->username));

  ASSERT_TRUE(PlayUntil(RandomBid(), RandomCard(), [&] { return PlayUI::Inst->_currentRound == 2; }));
  EXPECT_EQ(Need("Play/RoundText")->get<eng::Text>()->text, "Round : 2/2");
  ASSERT_TRUE(RunUntil([&] { return DistributUI::Inst->totalcard_dist > 0; }, 10));
  for (int s = 0; s < 4; ++s) EXPECT_EQ(gs_->_playersUIInfo[s]->detail->chip, before[s] - 8000);
  EXPECT_EQ(Need("Play/Pot/Value")->get<eng::Text>()->text, "32,000");
  for (int s = 0; s < 4; ++s) EXPECT_EQ(PlayUI::Inst->PlayersData[s]->handDetail.Made, 0);

  // Round 2: the score button opens the card for viewing, without the tap area.
  engine().tap(Need("Play/ScoreBtn"));
  StepSeconds(0.5);
  EXPECT_EQ(Need("Play/Scorecard")->local_scale.x, 1);
  EXPECT_FLOAT_EQ(Need("Play/Scorecard/Canvas")->opacity, 1);
  EXPECT_FALSE(Need("Play/Scorecard/Canvas/Continue")->active_self());
  EXPECT_TRUE(Need("Play/Scorecard/Canvas/CloseBtn")->get<eng::Button>()->interactable);
  engine().tap(Need("Play/Scorecard/Canvas/CloseBtn"));
  StepSeconds(0.5);
  EXPECT_EQ(Need("Play/Scorecard")->local_scale.x, 0);
  EXPECT_FALSE(Need("Play/Scorecard/Canvas")->blocks_pointer);

  // The back key closes a card opened to look at, then asks before leaving,
  // and a second press answers the alert with "no".
  engine().tap(Need("Play/ScoreBtn"));
  StepSeconds(0.5);
  engine().back_key();
  StepSeconds(0.5);
  EXPECT_EQ(Need("Play/Scorecard")->local_scale.x, 0);
  EXPECT_EQ(Find("Play/Alert"), nullptr);
  engine().back_key();
  StepSeconds(0.7);
  ASSERT_NE(Find("Play/Alert"), nullptr);
  engine().back_key();
  StepSeconds(0.3);
  EXPECT_EQ(Find("Play/Alert"), nullptr);
  EXPECT_TRUE(missing_scenes_.empty());
}

TEST_F(Deal, SeatTwosPanelMovesAsideForTheBannerWhenOnline) {
  network_->up = true;
  OpenTable(Varient::Quick, 1, 0);
  StepSeconds(0.1);
  EXPECT_EQ(Need("Play/Seat2")->local_position.x, PlayUI::Inst->player2PosRef[1].x);
  EXPECT_EQ(DistributUI::Inst->backCardRef[3].x, PlayUI::Inst->player2PosRef[1].x);  // cards fly to the panel
  const float bubbleX = Need("Play/Bubble2")->local_position.x;
  network_->up = false;
  PlayUI::Inst->SetPlayer2Pos();
  EXPECT_EQ(Need("Play/Seat2")->local_position.x, PlayUI::Inst->player2PosRef[0].x);
  EXPECT_EQ(Need("Play/Bubble2")->local_position.x,
            bubbleX + PlayUI::Inst->player2PosRef[0].x - PlayUI::Inst->player2PosRef[1].x);
}

// A deck whose pictures are not the 52 cards (one repeated) is not dealt:
// the log says which picture, the player is told, and the table goes back to the lobby.
TEST_F(Deal, ADeckThatIsNotTheFiftyTwoCardsIsNotDealt) {
  eng::log::take_captured();
  OpenTable(Varient::Quick, 1, 0, [this] { gs_->OriginalCard[5] = gs_->OriginalCard[6]; });
  std::vector<std::string> logged = eng::log::take_captured();
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& l) {
    return l.find("not the 52 cards") != std::string::npos && l.find("is odd or repeated") != std::string::npos;
  }));
  EXPECT_EQ(toasts_->count("Could not deal the cards. Please try again later."), 1);
  ASSERT_FALSE(missing_scenes_.empty());
  EXPECT_EQ(missing_scenes_.back(), "Dashboard");
  for (const auto& seat : PlayUI::Inst->PlayersData) EXPECT_TRUE(seat->player_cards.empty());
}

}  // namespace
}  // namespace tabletest
