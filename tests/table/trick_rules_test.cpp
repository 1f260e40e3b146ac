// Trick winners: the highest spade, else the highest card of the led suit.
#include "table/trick_rules.h"

#include <gtest/gtest.h>

#include "card_codes.h"

namespace {

struct Play {
  const char* code;
  int seat;
};

struct TrickCase {
  std::vector<Play> plays;
  // Needs one entry per play, because the loop indexes both lists with k.
  std::vector<int> highAfterEach;  // seat holding the high card after each play
};

TEST(UpdateHighCard, HighCardAfterEveryPlay) {
  // K is the suit that beats the others. In the first row K-2 takes the trick from the led L-5,
  // L-14 cannot take it back, and K-3 can: 0, 1, 1, 3.
  const TrickCase cases[] = {
      {{{"L-5", 0}, {"K-2", 1}, {"L-14", 2}, {"K-3", 3}}, {0, 1, 1, 3}},
      {{{"S-9", 1}, {"F-14", 2}}, {1, 1}},
      {{{"S-9", 2}, {"F-14", 3}, {"S-10", 0}, {"L-14", 1}}, {2, 2, 0, 0}},
      {{{"K-5", 3}, {"K-4", 0}, {"L-14", 1}, {"K-14", 2}}, {3, 3, 3, 2}},
      {{{"F-2", 0}, {"F-3", 1}, {"F-4", 2}, {"F-5", 3}}, {0, 1, 2, 3}},
      {{{"L-10", 1}, {"K-9", 2}, {"K-8", 3}, {"L-13", 0}}, {1, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    CardList trick;
    for (size_t k = 0; k < c.plays.size(); ++k) {
      auto card = CARD::FromCode(c.plays[k].code);
      card->_deckindex = c.plays[k].seat;
      // The temporary is a copy of the pointer, so card stays valid for the check on trick.back().
      if (k % 2)
        UpdateHighCard(trick, CardPtr(card));  // moved in
      else
        UpdateHighCard(trick, card);
      ASSERT_EQ(trick.size(), k + 1);
      EXPECT_EQ(trick.back(), card);
      // A new high card must also clear the flag on the previous one, or two cards would be
      // marked.
      int highs = 0;
      for (const auto& t : trick) highs += t->isHigh;
      EXPECT_EQ(highs, 1);
      EXPECT_EQ(TrickWinner(trick), c.highAfterEach[k]) << c.plays[0].code << " play " << k;
    }
  }
}

TEST(TrickWinner, EmptyTrick) {
  // With no cards the winner is -1, since 0 is a real seat.
  CardList trick;
  EXPECT_EQ(HighCard(trick), nullptr);
  EXPECT_EQ(TrickWinner(trick), -1);
}

}  // namespace
