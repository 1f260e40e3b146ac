// The rules alone, without controllers: whole rounds (shuffle, deal, four
// robot bids, 52 robot plays, trick winners, round points), and the robot bid
// estimate and card choice on their own. Cards and seat records are reused
// from round to round so the measure is the rules, not the allocator.
#include <algorithm>
#include <array>

#include <benchmark/benchmark.h>

#include "bidding/bid_estimate.h"
#include "bidding/robot_rules.h"
#include "platform/random.h"
#include "scoring/score_rules.h"
#include "table/deal_rules.h"
#include "table/text_helpers.h"
#include "table/trick_rules.h"

namespace {

CardList Deck() {
  CardList deck;
  for (char suit : {'L', 'S', 'F', 'K'})
    for (int v = 2; v <= 14; ++v)
      deck.push_back(CARD::FromCode(std::string(1, suit) + "-" + std::to_string(v)));
  return deck;
}

struct RoundState {
  CardList deck = Deck();
  std::array<CardList, 4> hands;
  std::array<TableUserDataPtr, 4> seats;
  std::array<float, 4> totals{};
  CardList trick;
  RoundState() {
    for (auto& s : seats) s = std::make_shared<TableUserData>();
    for (auto& h : hands) h.reserve(13);
    for (auto& s : seats) s->player_cards.reserve(13);
    trick.reserve(4);
  }

  // One whole round; returns the tricks made by seat 0 so nothing is optimised away.
  int Play() {
    Shuffle(deck);
    DealToSeats(std::move(deck), hands);
    for (int s = 0; s < 4; ++s) {
      TableUserData& seat = *seats[s];
      seat.handDetail.Bid = 0;
      seat.handDetail.Made = 0;
      std::swap(seat.player_cards, hands[s]);
      seat.playerHaveK_1 = HasAceOfSpades(seat.player_cards);
      seat.handDetail.Bid = BidEstimate(seat.player_cards);
    }
    int leader = eng::Random::instance().Range(0, 4);
    for (int t = 0; t < 13; ++t) {
      trick.clear();
      for (int k = 0; k < 4; ++k) {
        const int id = (leader + k) & 3;
        const int pick = robot_rules::RobotChooseIndex(robot_rules::MakeView(id, seats, trick, false));
        CardList& hand = seats[id]->player_cards;
        // Take the card, then bubble its empty place to the back: the hand keeps
        // its order and only pointers are swapped.
        CardPtr card = std::move(hand[pick]);
        CardPtr* const last = hand.data() + hand.size() - 1;
        for (CardPtr* p = hand.data() + pick; p != last; ++p) p->swap(p[1]);
        hand.pop_back();
        card->_deckindex = id;
        UpdateHighCard(trick, std::move(card));
      }
      leader = TrickWinner(trick);
      ++seats[leader]->handDetail.Made;
      for (auto& c : trick) deck.push_back(std::move(c));  // the deck is whole again after the round
    }
    for (int s = 0; s < 4; ++s) {
      HandData& h = seats[s]->handDetail;
      h.RoundPoints = RoundTwo(PointRule(h.Bid, h.Made));
      totals[s] = h.TotalPoints = AddRounded(totals[s], h.RoundPoints);
    }
    return seats[0]->handDetail.Made;
  }
};

void BM_Round(benchmark::State& state) {
  eng::Random::instance().seed(1);
  RoundState round;
  for (auto _ : state) benchmark::DoNotOptimize(round.Play());
  state.counters["rounds_per_second"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Round);

void BM_BidEstimate(benchmark::State& state) {
  eng::Random::instance().seed(2);
  CardList deck = Deck();
  std::array<CardList, 4> hands;
  Shuffle(deck);
  DealToSeats(deck, hands);
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(BidEstimate(hands[k++ & 3]));
}
BENCHMARK(BM_BidEstimate);

// Robot choices over a spread of real positions: every robot play of a few
// dozen recorded rounds, replayed from snapshots of the table.
struct Position {
  std::array<TableUserDataPtr, 4> seats;
  CardList trick;
  int id;
};

std::vector<Position> RecordPositions(bool leadsOnly) {
  eng::Random::instance().seed(3);
  std::vector<Position> out;
  RoundState round;
  for (int r = 0; r < 24; ++r) {  // a few hundred positions: they stay in cache, as a live table does
    CardList deck = round.deck;
    Shuffle(deck);
    DealToSeats(deck, round.hands);
    std::array<TableUserDataPtr, 4> seats;
    for (int s = 0; s < 4; ++s) {
      seats[s] = std::make_shared<TableUserData>();
      seats[s]->player_cards = round.hands[s];
      seats[s]->handDetail.Bid = BidEstimate(seats[s]->player_cards);
    }
    if (r % 4 == 0) seats[0]->handDetail.Bid = 0;  // some rounds in low play
    int leader = 0;
    CardList trick;
    for (int t = 0; t < 13; ++t) {
      trick.clear();
      for (int k = 0; k < 4; ++k) {
        const int id = (leader + k) & 3;
        if (id != 0 && (!leadsOnly || trick.empty())) {
          Position p;
          p.id = id;
          for (int s = 0; s < 4; ++s) p.seats[s] = std::make_shared<TableUserData>(*seats[s]);
          for (const auto& c : trick) p.trick.push_back(std::make_shared<CARD>(*c));
          out.push_back(std::move(p));
        }
        CardPtr card = robot_rules::RobotChooseCard(robot_rules::MakeView(id, seats, trick, false));
        CardList& hand = seats[id]->player_cards;
        hand.erase(std::find(hand.begin(), hand.end(), card));
        card->_deckindex = id;
        UpdateHighCard(trick, card);
      }
      leader = TrickWinner(trick);
      ++seats[leader]->handDetail.Made;
    }
  }
  return out;
}

void RunChoices(benchmark::State& state, const std::vector<Position>& positions) {
  size_t k = 0;
  for (auto _ : state) {
    const Position& p = positions[k];
    if (++k == positions.size()) k = 0;
    CardPtr c = robot_rules::RobotChooseCard(robot_rules::MakeView(p.id, p.seats, p.trick, false));
    benchmark::DoNotOptimize(c.get());
  }
}

void BM_RobotChooseCard(benchmark::State& state) {
  static const std::vector<Position> positions = RecordPositions(false);
  RunChoices(state, positions);
}
BENCHMARK(BM_RobotChooseCard);

void BM_RobotChooseCard_Lead(benchmark::State& state) {
  static const std::vector<Position> positions = RecordPositions(true);
  RunChoices(state, positions);
}
BENCHMARK(BM_RobotChooseCard_Lead);

}  // namespace

BENCHMARK_MAIN();
