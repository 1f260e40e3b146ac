// The bidding round on the real screen: the order from each first seat, the
// ace-of-spades button, the nil bid, the tap lock and the hand-over to play.
#include <gtest/gtest.h>

#include "rules/points.h"
#include "tests/table/table_fixture.h"

namespace tabletest {
namespace {

class Bidding : public TableFixture {
 protected:
  // Bids in the order the seats' labels change; the user taps `userBid`.
  std::vector<int> BidOrder(int userBid) {
    std::vector<int> order;
    std::array<bool, 4> done{};
    // The condition also does the work: each pass first records newly changed labels, then taps
    // for the user. If the limit runs out, the order comes back short and the caller's comparison
    // fails.
    RunUntil(
        [&] {
          for (int s = 0; s < 4; ++s)
            if (!done[s] && PlayUI::Inst->player_bid[s]->text != "00/00") {
              done[s] = true;
              order.push_back(s);
            }
          // The seat's own label guards the tap, so a panel still open after the bid has
          // registered is not tapped again.
          if (BidPanelOpen() && !done[0])
            engine().tap(Need("Play/BidLayer/BidPanel/Bid" + std::to_string(userBid)));
          return order.size() == 4;
        },
        30);
    return order;
  }
};

TEST_F(Bidding, GoesOnceRoundFromTheFirstSeatAndThenTheFirstSeatLeads) {
  const std::vector<std::vector<int>> expected = {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}};
  for (int first = 0; first < 4; ++first) {
    SCOPED_TRACE(first);
    // The first seat is the one after the drawn number: a draw of 3 gives seat 0, a draw of 0
    // gives seat 1.
    OpenTable(Varient::Quick, 1, 0, [first] { eng::Random::instance().push_int((first + 3) % 4); });
    ASSERT_EQ(DistributUI::Inst->First_Turn, first);
    EXPECT_EQ(BidOrder(2), expected[first]);
    EXPECT_EQ(BidSelectUI::Inst->BidSelectProcedureCount, 0);
    EXPECT_EQ(PlayUI::Inst->player_bid[0]->text, "0/2");
    for (int s = 1; s < 4; ++s) {
      const int bid = PlayUI::Inst->PlayersData[s]->handDetail.Bid;
      EXPECT_EQ(PlayUI::Inst->player_bid[s]->text, "0/" + std::to_string(bid));
      EXPECT_GE(bid, 1);
    }
    // Trick play starts with the first seat at once.
    EXPECT_FALSE(DistributUI::Inst->isDistribution);
    // The user's turn begins only after a short delay, so time is stepped before the check; a
    // robot seat's glow is on at once.
    if (first == 0) {
      StepSeconds(0.55);
      EXPECT_TRUE(PlayUI::Inst->isMyTurn);
    } else {
      EXPECT_TRUE(Need("Play/Seat" + std::to_string(first) + "/Glow")->active_self());
    }
  }
}

TEST_F(Bidding, TheThirteenButtonNeedsTheAceOfSpades) {
  struct Case {
    const char* name;
    std::function<void()> shuffle;
    bool userHasAce;
  };
  const std::vector<Case> cases = {
      {"identity deck: seat 2 holds all spades",
       [] {
         for (int i = 0; i < 52; ++i) eng::Random::instance().push_float(0);
       },
       false},
      // Position 17 (K-14) swaps with position 39, which the user gets.
      {"K-14 moved to position 39",
       [] {
         // At position 17 there are 35 cards left to choose from, and 22.5/35 of them is 22.5, cut
         // to 22: 17 + 22 = 39. The extra half keeps float rounding from landing on 21.
         for (int i = 0; i < 52; ++i) eng::Random::instance().push_float(i == 17 ? 22.5f / 35.f : 0.f);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenTable(Varient::Quick, 1, 0, [&] {
      c.shuffle();
      // Queued after the shuffle's 52 draws because queued values are used in order.
      eng::Random::instance().push_int(3);  // the user bids first
    });
    ASSERT_EQ(PlayUI::Inst->PlayersData[0]->playerHaveK_1, c.userHasAce);
    ASSERT_TRUE(RunUntil([&] { return BidPanelOpen(); }, 10));
    auto& buttons = BidSelectUI::Inst->bidButtons;
    ASSERT_EQ(buttons.size(), 14u);
    // Buttons 0 to 11 and the nil button at index 13 are open in both cases; only index 12, the
    // bid of 13, depends on the ace.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(buttons[i]->interactable, i != 12 || c.userHasAce) << i;
    EXPECT_EQ(BidSelectUI::Inst->bidValues[12], 13);
    EXPECT_EQ(BidSelectUI::Inst->bidValues[13], 0);
    engine().tap(Need("Play/BidLayer/BidPanel/Bid13"));
    // The user bids first, so the count is 0 before the tap, and a tap on the disabled button must
    // leave it there.
    EXPECT_EQ(BidSelectUI::Inst->BidSelectProcedureCount, c.userHasAce ? 1 : 0);
    if (c.userHasAce) {
      EXPECT_EQ(PlayUI::Inst->player_bid[0]->text, "0/13");
    }
  }
}

TEST_F(Bidding, ANilBidCountsOnceShowsNilAndTheLockDropsASecondTap) {
  OpenTable(Varient::Quick, 1, 0, [] { eng::Random::instance().push_int(3); });
  ASSERT_TRUE(RunUntil([&] { return BidPanelOpen(); }, 10));
  // Compared as a difference, so the check does not depend on what the profile already holds.
  const int nilBefore = gs_->myProfile.statistics->soloGameNil;
  // Queued only once the panel is open, when the deal's own draws are done, so that the robot's
  // thinking time is what takes it.
  eng::Random::instance().push_float(2.0f);  // the next robot thinks its longest, so only one bid is seen below
  engine().tap(Need("Play/BidLayer/BidPanel/Bid0"));
  StepSeconds(0.2);
  engine().tap(Need("Play/BidLayer/BidPanel/Bid5"));  // within the 0.5 s lock
  EXPECT_EQ(PlayUI::Inst->PlayersData[0]->handDetail.Bid, 0);
  EXPECT_TRUE(PlayUI::Inst->PlayersData[0]->isBidnil);
  EXPECT_EQ(gs_->myProfile.statistics->soloGameNil, nilBefore + 1);
  EXPECT_EQ(PlayUI::Inst->player_bid[0]->text, "0/00");
  EXPECT_EQ(Need("Play/Bubble0/Text")->get<eng::Text>()->text, "I Bid Nil");
  EXPECT_EQ(Need("Play/Bubble0")->local_scale.x, 1);
  StepSeconds(0.2);
  EXPECT_EQ(Need("Play/BidLayer")->local_scale.x, 0);  // slid out and hidden
  StepSeconds(1.0);
  EXPECT_EQ(Need("Play/Bubble0")->local_scale.x, 0);  // shrunk after a second
  EXPECT_EQ(BidSelectUI::Inst->BidSelectProcedureCount, 1);

  // A robot's bubble reads "I Bid " and its number.
  ASSERT_TRUE(RunUntil([&] { return BidSelectUI::Inst->BidSelectProcedureCount == 2; }, 5, false));
  EXPECT_EQ(Need("Play/Bubble1/Text")->get<eng::Text>()->text,
            "I Bid " + std::to_string(PlayUI::Inst->PlayersData[1]->handDetail.Bid));
}

TEST_F(Bidding, ANilBidMadeCountsAsANilSuccess) {
  OpenTable(Varient::Quick, 1, 0);
  // Plays the lowest value among the offered cards whatever the suit, to avoid taking tricks. The
  // list must not be empty, since the result of min_element is dereferenced.
  const auto nilPlay = [](const std::vector<CardCell*>& v) {
    return *std::min_element(v.begin(), v.end(), [](CardCell* a, CardCell* b) {
      return a->_card->card_value < b->_card->card_value;
    });
  };
  ASSERT_TRUE(PlayToResult([] { return 0; }, nilPlay));
  CheckRounds();
  const auto& r = rounds_.back();
  EXPECT_EQ(gs_->myProfile.statistics->soloGameNil, 1);
  // The deal is not fixed, so the user may still be forced to win a trick. The expected success
  // and points are therefore worked out from the tricks made: 0 made counts 1 success, 2 made
  // counts none.
  EXPECT_EQ(gs_->myProfile.statistics->soloGameNilSuccess, r.made[0] == 0 ? 1 : 0);
  EXPECT_EQ(PlayUI::Inst->PlayersData[0]->handDetail.TotalPoints,
            rules::AddRounded(0, rules::RoundTwo(rules::PointRule(0, r.made[0]))));
}

}  // namespace
}  // namespace tabletest
