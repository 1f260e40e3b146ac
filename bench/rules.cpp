// The rules alone, without controllers: whole rounds of the game's own round
// (rules::PlayRound: shuffle, deal, four robot bids, 52 robot plays, trick
// winners, round points) on one thread and on several, and the robot bid
// estimate and card choice on their own.
//
// Targets: at least 500,000 rounds a second on one core (1,000,000 the aim);
// rounds a second with 1, 2, 4 and all threads, ideally linear.
#include <array>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/random.h"
#include "rules/play.h"
#include "rules/points.h"

namespace {

// One table's worth of state: the deck carries its order over, the totals run on.
struct Table {
  eng::Random rng, own;
  rules::Deck deck = rules::NewDeck();
  std::array<float, 4> totals{};
  explicit Table(uint64_t seed) {
    rng.seed(seed);
    own.seed(~seed);
  }
  // One whole round, seat 0 played the robots' way; returns seat 0's tricks so
  // nothing is optimised away. Out of line so that callgrind can count rounds
  // (bench/rules_measure.sh): the call costs a few instructions of thousands.
  [[gnu::noinline]] int Play() {
    rules::Round r;
    rules::PlayRound(r, deck, rules::SeatPolicy::Robot, rng, own);
    for (int s = 0; s < 4; ++s) totals[s] = rules::AddRounded(totals[s], r.Points(s));
    return r.made[0];
  }
};

void BM_Round(benchmark::State& state) {
  Table t(1 + static_cast<uint64_t>(state.thread_index()));
  for (auto _ : state) benchmark::DoNotOptimize(t.Play());
  state.counters["rounds_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Round);
// Every thread plays rounds of its own table; the counter sums them over wall time.
BENCHMARK(BM_Round)->Threads(1)->Threads(2)->Threads(4)->Threads(
    static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))->UseRealTime();

void BM_BidEstimate(benchmark::State& state) {
  eng::Random rng;
  rng.seed(2);
  rules::Deck deck = rules::NewDeck();
  rules::Shuffle(deck, rng);
  rules::Round r;
  r.Deal(deck, 0);
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rules::BidEstimate(r.hand[k++ & 3], rng));
}
BENCHMARK(BM_BidEstimate);

// Robot choices over a spread of real positions: every robot play of a few
// dozen rounds, replayed from copies of the round.
struct Position {
  rules::Round round;
  int id;
};

struct Recorder {
  std::vector<Position>& out;
  bool leadsOnly;
  void OnDeal(const rules::Round&, int) {}
  void OnBid(int, int) {}
  void OnPlay(const rules::Round& before, int seat, rules::Card) {
    if (seat != 0 && (!leadsOnly || before.trick.empty())) out.push_back(Position{before, seat});
  }
  void OnTrickWon(const rules::Round&, int) {}
};

std::vector<Position> RecordPositions(bool leadsOnly) {
  eng::Random rng, own;
  rng.seed(3);
  own.seed(4);
  std::vector<Position> out;
  rules::Deck deck = rules::NewDeck();
  for (int k = 0; k < 24; ++k) {  // a few hundred positions: they stay in cache, as a live table does
    rules::Round r;
    // Some rounds with the user's nil bid, so the robots' low play is measured too.
    rules::PlayRound(r, deck, k % 4 == 0 ? rules::SeatPolicy::Nil : rules::SeatPolicy::Robot, rng, own,
                     Recorder{out, leadsOnly});
  }
  return out;
}

void RunChoices(benchmark::State& state, const std::vector<Position>& positions) {
  eng::Random rng;
  rng.seed(5);
  size_t k = 0;
  for (auto _ : state) {
    const Position& p = positions[k];
    if (++k == positions.size()) k = 0;
    benchmark::DoNotOptimize(rules::RobotChooseCard(p.round, p.id, rng));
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
