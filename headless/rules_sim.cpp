// The rules-only simulator; see rules_sim.h. Table setup follows the game's:
// the user's chips topped up to the boot if short, the stake (or the lobby's
// automatic stake), three robots from the shuffled roster with more than five
// boots of chips, the boot taken before the first deal, the pot paid to the
// winners after the last round.
#include "headless/rules_sim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "headless/fakes.h"
#include "lobby/AutoStake.h"
#include "platform/files.h"
#include "platform/random.h"
#include "rules/play.h"
#include "rules/points.h"
#include "rules/seats.h"
#include "table/GS.h"
#include "table/HandHistory.h"

namespace eng {

namespace {

// SplitMix64's finaliser: nearby inputs give unrelated seeds.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// What every table shares, read only.
struct Setup {
  SimConfig config;
  std::vector<GS::RosterEntry> roster;
  std::string user_name;
};

struct TableResult {
  int rounds = 0;
  std::string error;
  bool cannot_run = false;  // the roster seats nobody: no table of the run can be played
  std::string history;  // the table's lines, when the run keeps a history
};

rules::SeatPolicy PolicyOf(UserPolicy p) {
  switch (p) {
    case UserPolicy::Random:
      return rules::SeatPolicy::Random;
    case UserPolicy::Nil:
      return rules::SeatPolicy::Nil;
    case UserPolicy::Robot:
      break;
  }
  return rules::SeatPolicy::Robot;
}

// The roster with names drawn in file order, shuffled, then seated as the game does.
bool SeatRobots(const Setup& su, int boot, Random& rng, std::array<HandHistory::Seat, 4>& seats) {
  const std::vector<std::string>& names = GS::RobotNames();
  std::vector<HandHistory::Seat> roster;
  roster.reserve(su.roster.size());
  for (const GS::RosterEntry& e : su.roster)
    roster.push_back(HandHistory::Seat{e.id, names[rng.Range(0, static_cast<int>(names.size()))],
                                       static_cast<double>(e.chip)});
  rules::Shuffle(std::span<HandHistory::Seat>(roster), rng);
  std::vector<rules::RosterRobot> chips;
  chips.reserve(roster.size());
  for (const auto& r : roster) chips.push_back(rules::RosterRobot{r.id, r.chips});
  std::array<size_t, 3> picked{};
  if (rules::PickRobots(chips, boot, seats[0].id, picked) < 3) return false;
  for (int s = 1; s < 4; ++s) seats[s] = roster[picked[s - 1]];
  return true;
}

// Writes a round into the table's history as it is played.
struct HistoryWatch {
  HandHistory& history;
  int round;
  Varient variant;
  int boot;
  const std::array<HandHistory::Seat, 4>& seats;

  void OnDeal(const rules::Round& r, int dealer) {
    history.OnDeal(round, variant, boot, dealer, r.turn, seats, r.dealt);
  }
  void OnBid(int seat, int bid) { history.OnBid(seat, bid, bid == 0); }
  void OnPlay(const rules::Round&, int seat, rules::Card c) { history.OnPlay(seat, rules::CodeOf(c)); }
  void OnTrickWon(const rules::Round&, int winner) { history.OnTrickWon(winner); }
};

TableResult PlayTable(const Setup& su, int64_t number) {
  TableResult res;
  const SimConfig& c = su.config;
  Random rng, own;
  const uint64_t seed = RulesTableSeed(c.seed, number);
  rng.seed(seed);
  own.seed(Mix(seed ^ 0x9E3779B97F4A7C15ull));  // the user policy's own draws

  // The stake: a short balance is set back first, as the controller-driven simulator does.
  const auto& bets = GS::kBetValues;
  const bool auto_stake = c.boot_index == kAutoBootIndex;
  int index = auto_stake ? 0 : std::clamp(c.boot_index, 0, static_cast<int>(bets.size()) - 1);
  double chips = static_cast<double>(GS::kInitialChip);
  bool topup = false;
  if (chips < bets[index]) {
    chips = std::max(static_cast<double>(GS::kInitialChip), static_cast<double>(bets[index]));
    topup = true;
  }
  if (auto_stake) index = fetchAutoassignChipToPlay(chips, bets);
  const int boot = bets[index];

  std::array<HandHistory::Seat, 4> seats;
  seats[0] = HandHistory::Seat{0, su.user_name, chips};
  if (!SeatRobots(su, boot, rng, seats)) {
    res.error = fmt::format("the robot roster cannot seat three robots with more than {} chips", 5LL * boot);
    res.cannot_run = true;
    return res;
  }
  for (auto& s : seats) s.chips -= boot;

  std::optional<HandHistory> history;
  if (!c.history.empty()) {
    history.emplace(&res.history);
    history->BeginTable(static_cast<int>(number));
  }
  const Varient variant = static_cast<Varient>(c.variant);
  const rules::SeatPolicy policy = PolicyOf(c.policy);
  rules::Deck deck = rules::NewDeck();
  std::array<float, 4> totals{};
  for (int round = 1; round <= c.rounds; ++round) {
    rules::Round r;
    const bool ok = history ? rules::PlayRound(r, deck, policy, rng, own,
                                               HistoryWatch{*history, round, variant, boot, seats})
                            : rules::PlayRound(r, deck, policy, rng, own);
    if (!ok) {
      res.error = fmt::format("round {}: seat {} chose a card the round does not allow", round, r.turn);
      return res;
    }
    std::array<float, 4> points{};
    for (int s = 0; s < 4; ++s) {
      points[s] = r.Points(s);
      totals[s] = rules::AddRounded(totals[s], points[s]);
    }
    if (history) history->OnRoundScored(r.made, points, totals);
    ++res.rounds;
  }

  const std::vector<int32_t> winners = rules::Winners(totals);
  const int32_t prize = rules::Prize(boot, static_cast<int32_t>(winners.size()));
  for (int32_t w : winners) seats[w].chips += prize;
  if (history) {
    std::array<double, 4> after{};
    for (int s = 0; s < 4; ++s) after[s] = seats[s].chips;
    history->OnTablePaid(totals, std::vector<int>(winners.begin(), winners.end()), prize, after, topup);
  }
  return res;
}

}  // namespace

uint64_t RulesTableSeed(uint64_t seed, int64_t number) {
  return Mix(Mix(seed) + static_cast<uint64_t>(number) * 0x9E3779B97F4A7C15ull);
}

SimStats SimulateRules(const SimConfig& config) {
  SimStats stats;
  const auto wall0 = std::chrono::steady_clock::now();
  Setup su;
  su.config = config;
  std::string problem;
  const std::string text = GS::ReadRosterFile(&problem);
  if (!problem.empty()) {
    stats.error = problem;
    stats.cannot_run = true;
    return stats;
  }
  su.roster = GS::ParseRoster(text);
  su.user_name = "Guest-" + FakeDeviceId().id.substr(0, 4);  // a new headless profile's name

  AppendFile out;
  if (!config.history.empty()) {
    std::string why;
    if (!out.open(config.history, &why)) {
      stats.error = "cannot write the hand history to " + config.history + ": " + why;
      stats.cannot_run = true;
      return stats;
    }
  }

  // Tables are played a batch at a time, each thread taking the next table
  // number, and written in order once the batch is done.
  const int jobs = std::max(1, config.jobs);
  const int batch = jobs * 256;
  std::vector<TableResult> results(static_cast<size_t>(std::min(batch, std::max(config.tables, 1))));
  for (int start = 0; start < config.tables && stats.error.empty(); start += batch) {
    const int n = std::min(batch, config.tables - start);
    std::atomic<int> next{0};
    auto work = [&] {
      for (int i; (i = next.fetch_add(1, std::memory_order_relaxed)) < n;)
        results[i] = PlayTable(su, static_cast<int64_t>(config.first_table) + start + i);
    };
    std::vector<std::thread> threads;
    for (int j = 1; j < std::min(jobs, n); ++j) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    for (int i = 0; i < n; ++i) {
      TableResult& r = results[i];
      if (!r.error.empty()) {
        stats.error = fmt::format("table {}: {}", static_cast<int64_t>(config.first_table) + start + i, r.error);
        stats.cannot_run = r.cannot_run;
        break;
      }
      if (std::string why; out.is_open() && !r.history.empty() && !out.write_line(r.history, &why)) {
        stats.error = "cannot write the hand history to " + config.history + " (" + why + ")";
        stats.cannot_run = true;
        break;
      }
      stats.rounds += r.rounds;
      ++stats.tables;
    }
  }
  stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  return stats;
}

}  // namespace eng
