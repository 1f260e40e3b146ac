// The robot card choice on scripted tables: leads and follows in both modes,
// the tie rules, the ace-held test over the other hands, and the suit draws.
#include "bidding/robot_rules.h"

#include <gtest/gtest.h>

#include "tests/table/card_codes.h"
#include "platform/random.h"
#include "table/deal_rules.h"
#include "table/trick_rules.h"

namespace {

using namespace robot_rules;

struct Play {
  const char* code;
  int seat;
};

// A four-seat deal built by hand. Seat 0 is the user, and all seats start with a bid of 3, so a
// case has to set up a nil bid itself. Seats that get no Hand call hold no cards, which the
// ace-held test reads as holding nothing.
struct Table {
  std::array<TableUserDataPtr, 4> seats;
  CardList trick;
  bool spadesBroken = false;

  Table() {
    for (auto& s : seats) {
      s = std::make_shared<TableUserData>();
      s->handDetail.Bid = 3;
    }
  }
  // Sorts after parsing because several choices depend on hand order, such as the last ace or the
  // later of two equal cards. The order in which a case writes its codes is therefore not what
  // decides them.
  void Hand(int seat, const std::string& codes) {
    seats[seat]->player_cards = Cards(codes);
    SortCardList(seats[seat]->player_cards);
  }
  // Plays must be listed in table order, led card first. Each one goes through UpdateHighCard, so
  // the trick's high card comes from the same rule code that the robot relies on: L-9 then L-12
  // leaves 12 to beat, and L-9 then K-2 leaves a spade on top.
  void Trick(const std::vector<Play>& plays) {
    for (const auto& p : plays) {
      auto c = CARD::FromCode(p.code);
      c->_deckindex = p.seat;
      UpdateHighCard(trick, c);
    }
  }
  RobotView View(int id) const { return MakeView(id, seats, trick, spadesBroken); }
};

constexpr int kHigh = 3;  // the user's bid in high play
constexpr int kNil = 0;

struct ChoiceCase {
  const char* what;
  int id;
  const char* hand;
  // Written to seat 0. Bid 0 with nothing made gives the low-play cases. Bid 0 with one trick made
  // belongs to the high-play ones, so userMade matters as much as userBid.
  int userBid, userMade;
  std::vector<Play> trick;
  std::vector<std::pair<int, const char*>> others;  // other seats' card lists
  std::vector<int> draws;                           // suit draws, all of which must be used
  const char* expect;
  bool spadesBroken = false;
};

class RobotChoice : public ::testing::Test {
 protected:
  // The random source is a singleton, so a value left queued by one test would be handed to the
  // next. Both ends of the test clear it.
  void SetUp() override { eng::Random::instance().clear_queued(); }
  void TearDown() override { eng::Random::instance().clear_queued(); }

  // Runs one row on a fresh table and checks three things: the card chosen, the exact number of
  // suit draws used, and that the card comes from the hand.
  static void Check(const ChoiceCase& c) {
    Table t;
    t.Hand(c.id, c.hand);
    t.seats[0]->handDetail.Bid = c.userBid;
    t.seats[0]->handDetail.Made = c.userMade;
    // Runs after the tested hand is dealt, so a row naming its own seat here would replace that
    // hand.
    for (const auto& [seat, codes] : c.others) t.Hand(seat, codes);
    t.Trick(c.trick);
    t.spadesBroken = c.spadesBroken;
    auto& rng = eng::Random::instance();
    rng.clear_queued();
    for (int d : c.draws) rng.push_int(d);
    // A marker behind the scripted draws. Range(0, 4) cannot produce 77 by itself, so reading it
    // back below proves that the choice used exactly the listed draws: one too few leaves a suit
    // number in front, one too many swallows the marker.
    rng.push_int(77);
    CardPtr pick = RobotChooseCard(t.View(c.id));
    EXPECT_EQ(Code(pick), c.expect) << c.what;
    EXPECT_EQ(rng.Range(0, 4), 77) << c.what << ": draws used differ";
    rng.clear_queued();
    // Always a card of the hand itself.
    bool inHand = false;
    // Compares pointers, not codes, so an equal card made anew would fail.
    for (const auto& h : t.seats[c.id]->player_cards) inHand |= h == pick;
    EXPECT_TRUE(inHand) << c.what;
  }
};

// An empty trick makes the robot lead. The order tested is side aces, then kings whose ace no
// other seat holds, then a fallback card. L-14 S-14 F-13 is an exception: the last ace would be
// S-14, yet L-14 is led; adding L-13 to the hand brings back S-14. Seat 2 sits opposite the user,
// so its fallback turns from lowest to highest when the user bid 0.
TEST_F(RobotChoice, LeadInHighPlay) {
  const ChoiceCase cases[] = {
      {"last ace in hand order", 1, "L-14 S-5 F-14 K-3", kHigh, 0, {}, {}, {}, "F-14"},
      {"L ace, S ace, F king: the L ace", 1, "L-14 S-14 F-13 K-3", kHigh, 0, {}, {}, {}, "L-14"},
      {"L ace, S ace, F ace: the F ace", 3, "L-14 S-14 F-14 K-3", kHigh, 0, {}, {}, {}, "F-14"},
      {"not exactly those three", 1, "L-13 L-14 S-14 F-13", kHigh, 0, {}, {}, {}, "S-14"},
      {"spade ace is no side ace", 1, "L-3 K-14", kHigh, 0, {}, {}, {}, "L-3"},
      {"king whose ace another robot holds", 1, "L-3 F-13 K-2", kHigh, 0, {}, {{2, "F-14"}}, {}, "L-3"},
      {"king whose ace the user was dealt", 1, "L-3 F-13 K-2", kHigh, 0, {}, {{0, "F-14 L-2"}}, {}, "L-3"},
      {"king whose ace is gone", 1, "L-3 F-13 K-2", kHigh, 0, {}, {{0, "L-2"}, {2, "F-12"}}, {}, "F-13"},
      {"kings from the last: S first", 1, "L-13 S-13 F-2", kHigh, 0, {}, {{3, "L-14"}}, {}, "S-13"},
      {"kings from the last: S ace out", 1, "L-13 S-13 F-2", kHigh, 0, {}, {{3, "S-14"}}, {}, "L-13"},
      {"fallback lowest side card, later of equals", 1, "L-5 S-5 F-9 K-2", kHigh, 0, {}, {}, {}, "S-5"},
      {"seat 2 facing a nil user with a trick: highest side card",
       2,
       "L-9 S-9 F-5 K-14",
       kNil,
       1,
       {},
       {},
       {},
       "S-9"},
      {"seat 2 facing a bidding user: lowest", 2, "L-9 S-9 F-5 K-14", kHigh, 0, {}, {}, {}, "F-5"},
      {"only spades, opposite bid 0: highest", 2, "K-3 K-9", kNil, 1, {}, {}, {}, "K-9"},
      {"only spades, opposite bid 3: lowest", 1, "K-3 K-9", kHigh, 0, {}, {}, {}, "K-3"},
  };
  for (const auto& c : cases) Check(c);
}

// The lowest card overall is led unless it is a spade while spades are unbroken and a side card is
// held. With L-9 S-3 F-5 K-2 the lowest is K-2, so S-3 goes out instead; in the last row spades
// are broken and K-2 may be led.
TEST_F(RobotChoice, LeadInLowPlay) {
  const ChoiceCase cases[] = {
      {"lowest is a side card", 1, "L-2 K-3", kNil, 0, {}, {}, {}, "L-2"},
      {"lowest is a spade: lowest side card", 1, "L-9 S-3 F-5 K-2", kNil, 0, {}, {}, {}, "S-3"},
      {"equal side cards: the later", 1, "L-9 S-3 F-3 K-7", kNil, 0, {}, {}, {}, "F-3"},
      {"aces are not led", 3, "L-14 S-2 K-3", kNil, 0, {}, {}, {}, "S-2"},
      {"only spades", 2, "K-5 K-8", kNil, 0, {}, {}, {}, "K-5"},
      {"spades broken: lowest spade", 1, "L-4 K-2", kNil, 0, {}, {}, {}, "K-2", true},
  };
  for (const auto& c : cases) Check(c);
}

// W in the row names is the trick's current high card. High play spends the cheapest winner: over
// L-9, both L-10 and L-12 win, so L-10 is played. Once a spade has trumped the trick no side card
// can win, so L-3 is thrown although L-10 outranks the led L-9.
TEST_F(RobotChoice, FollowHoldingTheLedSuit) {
  const ChoiceCase cases[] = {
      {"high: lowest card above W", 1, "L-3 L-10 L-12", kHigh, 0, {{"L-9", 0}}, {}, {}, "L-10"},
      {"high: cannot beat, lowest", 1, "L-3 L-5 K-14", kHigh, 0, {{"L-9", 0}}, {}, {}, "L-3"},
      {"high: above the high card, not the led one",
       2,
       "L-10 L-13",
       kHigh,
       0,
       {{"L-9", 3}, {"L-12", 0}},
       {},
       {},
       "L-13"},
      {"high: trumped, lowest of the led suit",
       1,
       "L-3 L-10 K-14",
       kHigh,
       0,
       {{"L-9", 2}, {"K-2", 3}},
       {},
       {},
       "L-3"},
      {"low: lowest even when it could win", 1, "L-2 L-14", kNil, 0, {{"L-10", 0}}, {}, {}, "L-2"},
      {"spades led, holds spades", 3, "L-2 K-4 K-13", kHigh, 0, {{"K-9", 2}}, {}, {}, "K-13"},
  };
  for (const auto& c : cases) Check(c);
}

// Draws number the suits 0 for L, 1 for S, 2 for F and 3 for K. A first suit is drawn even when a
// spade is then played, hence the {0} beside K-5. In {0, 1, 2} the first 0 is dropped, 1 is not
// held and 2 gives F-2. In {0, 3, 0} the 3 is refused although spades are held, because a side
// suit is wanted.
TEST_F(RobotChoice, FollowVoidInTheLedSuit) {
  const ChoiceCase cases[] = {
      {"side led, not trumped: lowest spade (high)",
       1,
       "L-3 K-5 K-9",
       kHigh,
       0,
       {{"S-4", 0}},
       {},
       {0},
       "K-5"},
      {"side led, not trumped: lowest spade (low)", 1, "L-3 K-5 K-9", kNil, 0, {{"S-4", 0}}, {}, {0}, "K-5"},
      {"spades led: random held suit", 1, "L-3 F-2 F-8", kHigh, 0, {{"K-4", 0}}, {}, {2}, "F-2"},
      {"spades led: unheld suit drawn again", 1, "L-3 F-2 F-8", kHigh, 0, {{"K-4", 0}}, {}, {1, 0}, "L-3"},
      {"no spades: a second draw starting from spades",
       1,
       "L-3 F-2 F-8",
       kHigh,
       0,
       {{"S-4", 0}},
       {},
       {0, 1, 2},
       "F-2"},
      {"trumped, spade above W (high)",
       1,
       "L-5 K-3 K-9 K-12",
       kHigh,
       0,
       {{"S-4", 2}, {"K-8", 3}},
       {},
       {0},
       "K-9"},
      {"trumped, spade above W (low): random side suit",
       1,
       "L-5 K-3 K-9 K-12",
       kNil,
       0,
       {{"S-4", 2}, {"K-8", 3}},
       {},
       {0, 3, 0},
       "L-5"},
      {"trumped, only lower spades", 1, "L-5 K-3", kHigh, 0, {{"S-4", 2}, {"K-8", 3}}, {}, {0, 0}, "L-5"},
      {"trumped, only spades, cannot beat", 1, "K-3 K-5", kHigh, 0, {{"S-4", 2}, {"K-8", 3}}, {}, {3}, "K-3"},
      {"trumped, only spades, can beat", 1, "K-3 K-9", kHigh, 0, {{"S-4", 2}, {"K-8", 3}}, {}, {3}, "K-9"},
      {"trumped, no spades", 1, "L-5 F-2", kHigh, 0, {{"S-4", 2}, {"K-8", 3}}, {}, {2}, "F-2"},
  };
  for (const auto& c : cases) Check(c);
}

// With no card to play the choice is a null pointer, so callers have to test for it.
TEST_F(RobotChoice, EmptyHand) {
  Table t;
  t.Trick({{"L-2", 0}});
  EXPECT_EQ(RobotChooseCard(t.View(1)), nullptr);
}

TEST(RobotOperations, Opponents) {
  // Partners sit two places apart. Seats outside 0 to 3 give 1 and do not wrap: wrapping would
  // turn 4 into 2.
  const std::pair<int, int> cases[] = {{0, 2}, {1, 3}, {2, 0}, {3, 1}, {4, 1}, {-1, 1}};
  for (auto [seat, opp] : cases) EXPECT_EQ(GetOpponentIndex(seat), opp) << seat;
}

// The first flag picks highest over lowest, the last one lets spades take part. Equal values go to
// the later card, so among three nines K-9 wins with spades and S-9 without. Null comes back when
// no card qualifies, as with a hand of spades only and spades left out.
TEST(RobotOperations, ConditionalCard) {
  CardList hand = Cards("L-9 S-9 F-4 K-9 K-14");
  EXPECT_EQ(Code(getConditionalCard(true, hand, false)), "S-9");
  EXPECT_EQ(Code(getConditionalCard(true, hand, true)), "K-14");
  EXPECT_EQ(Code(getConditionalCard(false, hand, false)), "F-4");
  CardList nines = Cards("L-9 S-9 K-9");
  EXPECT_EQ(Code(getConditionalCard(false, nines, true)), "K-9");
  EXPECT_EQ(Code(getConditionalCard(true, nines, false)), "S-9");
  EXPECT_EQ(getConditionalCard(false, Cards("K-2 K-3"), false), nullptr);
  EXPECT_EQ(getConditionalCard(true, {}, true), nullptr);
}

TEST(RobotOperations, SuitTests) {
  CardList hand = Cards("L-9 F-4 F-11");
  EXPECT_TRUE(isCardExist(hand, CardType::F));
  EXPECT_FALSE(isCardExist(hand, CardType::S));
  EXPECT_FALSE(isonlySpade(hand));
  EXPECT_TRUE(isonlySpade(Cards("K-2")));
  // An empty hand counts as only spades, so a true result does not promise that there is a card to
  // play.
  EXPECT_TRUE(isonlySpade({}));
  auto nine = CARD::FromCode("F-9");
  EXPECT_EQ(Code(NextHighCard(*nine, hand)), "F-11");
  EXPECT_TRUE(isHighCardAvail(*nine, hand));
  EXPECT_FALSE(isHighCardAvail(*CARD::FromCode("F-11"), hand));
  // The first flag asks for a card that beats the given one: against F-9 that is F-11, while
  // without it the lowest F goes. A suit not held gives null.
  EXPECT_EQ(Code(throwCardList(false, hand, *nine, CardType::F)), "F-4");
  EXPECT_EQ(Code(throwCardList(true, hand, *nine, CardType::F)), "F-11");
  EXPECT_EQ(throwCardList(false, hand, *nine, CardType::K), nullptr);
}

// The asking seat's own cards are skipped and the given value is a lower bound. The result is true
// only when no other seat holds that suit at or above it.
TEST(RobotOperations, HighCardGoneReadsTheOtherSeats) {
  Table t;
  t.Hand(0, "L-14 S-2");
  t.Hand(1, "F-14 L-13");
  t.Hand(2, "S-13");
  t.Hand(3, "F-2");
  RobotView v = t.View(1);
  EXPECT_FALSE(CheckHighCardGone(v, 1, CardType::L, 13));  // seat 0 holds it
  EXPECT_TRUE(CheckHighCardGone(v, 1, CardType::F, 13));   // only seat 1 itself
  EXPECT_FALSE(CheckHighCardGone(v, 1, CardType::S, 13));  // value 13 counts as "or more"
  EXPECT_TRUE(CheckHighCardGone(v, 1, CardType::S, 14));
  // Seat 3's own F-2 is skipped, but seat 1's F-14 is above 2 and still counts.
  EXPECT_FALSE(CheckHighCardGone(v, 3, CardType::F, 2));
}

// The second argument is a suit to try first, with -1 for none. It is returned if held; otherwise
// suits are drawn until a held one turns up.
TEST(RobotOperations, SuitDrawsEndWithAHeldSuit) {
  auto& rng = eng::Random::instance();
  rng.clear_queued();
  // The 200 unscripted draws below come from the generator itself, so the seed keeps the run
  // repeatable.
  rng.seed(5);
  CardList hand = Cards("F-3");
  for (int k = 0; k < 200; ++k) EXPECT_EQ(getCardType(hand, -1), CardType::F);
  EXPECT_EQ(getCardType(hand, 2), CardType::F);
  for (int d : {9, -3, 1, 2}) rng.push_int(d);  // out-of-range and unheld suits are drawn again
  EXPECT_EQ(getCardType(Cards("L-2 F-3"), 3), CardType::F);
  // Suit 3 is not held, so all four queued values must go before F is found. Reading 55 next shows
  // that none was left over.
  rng.push_int(55);
  EXPECT_EQ(rng.Range(0, 4), 55);
  EXPECT_EQ(getCardType({}, -1), CardType::L);  // nothing to find: no draw
  rng.clear_queued();
}

}  // namespace
