// The simulator; see simulator.h. One Harness for the whole run; each table
// is opened with GS.LoadGameWithTableInfo and played to its result screen.
// Decisions are read from the controllers' state; actions go through the
// same node paths and gestures a player uses (a tap on a bid button, a swipe
// on a card view), and each is checked to have landed.
#include "headless/simulator.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <random>

#include <fmt/format.h>

#include "bidding/BidSelectUI.h"
#include "game/Scenes.h"
#include "headless/rules_sim.h"
#include "headless/runner.h"
#include "lobby/AutoStake.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/tween.h"
#include "rules/robot.h"
#include "scoring/ScoreUI.h"
#include "scoring/WinUI.h"
#include "table/CardCell.h"
#include "table/DistributUI.h"
#include "table/GS.h"
#include "table/HandHistory.h"
#include "table/PlayUI.h"

namespace eng {
namespace {

// Game time a table may take before the simulator calls it stuck (a Classic
// table plays in about six minutes).
constexpr double kMaxTableSeconds = 3600;
// Longest jump of the clock in one step while waiting.
constexpr double kMaxJumpSeconds = 10;

class TablePlayer {
 public:
  TablePlayer(Harness& h, const SimConfig& c) : h_(h), config_(c), rng_(c.seed ^ 0x9E3779B97F4A7C15ull) {}

  // Plays the open table to its result; false with error_ set when it got stuck.
  bool play_table() {
    auto& engine = Engine::get();
    const double start = engine.now();
    while (!result_shown()) {
      if (!error_.empty()) return false;
      if (act()) continue;
      if (engine.now() - start > kMaxTableSeconds)
        return fail("the table did not finish within an hour of game time");
      if (engine.scheduler().pending() == 0 && engine.tweens().running() == 0 &&
          engine.scene_name() == "Play" && !waiting_frames_ok())
        return fail("the table stopped with nothing pending and nothing for the user to do");
      engine.step_to_next_event(kMaxJumpSeconds);
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool fail(std::string m) {
    error_ = std::move(m);
    return false;
  }

  // A few plain frames let new behaviours start before calling the table stuck.
  bool waiting_frames_ok() { return ++idle_frames_ < 3; }

  static bool result_shown() {
    return WinUI::Inst && WinUI::Inst->rectTrans && WinUI::Inst->rectTrans->local_scale.x == 1.f &&
           Engine::get().scene_name() == "Play";
  }

  bool act() {
    if (Engine::get().scene_name() != "Play") return false;
    if (bid_due()) return bid(), idle_frames_ = 0, true;
    if (PlayUI::Inst && PlayUI::Inst->isMyTurn) return play(), idle_frames_ = 0, true;
    if (continue_due()) return cont(), idle_frames_ = 0, true;
    return false;
  }

  // The panel is in and still: the user's bid is awaited.
  static bool bid_due() {
    BidSelectUI* b = BidSelectUI::Inst;
    if (!b || !b->_rectTrans || !b->Bid_Selection || !GS::Inst || GS::Inst->touchEnable) return false;
    return b->_rectTrans->local_scale.x == 1.f && b->Bid_Selection->local_position.x == 0.f &&
           !TweenService::IsTweening(b->Bid_Selection);
  }

  static std::vector<int> pressable_bids() {
    std::vector<int> out;
    BidSelectUI* b = BidSelectUI::Inst;
    for (size_t i = 0; i < b->bidButtons.size() && i < b->bidValues.size(); ++i)
      if (b->bidButtons[i]->interactable) out.push_back(b->bidValues[i]);
    return out;
  }

  void bid() {
    std::vector<int> can = pressable_bids();
    if (can.empty()) return void(fail("the bid panel shows no pressable button"));
    int want = 0;
    switch (config_.policy) {
      case UserPolicy::Robot: {
        want = rules::BidEstimate(DistributUI::Inst->round.hand[0], Random::instance());
        // Bid 13 needs the ace of spades; settle for the highest pressable below.
        int best = -1;
        for (int v : can)
          if (v <= want && v > best) best = v;
        want = best < 0 ? can.front() : best;
        break;
      }
      case UserPolicy::Random:
        want = can[std::uniform_int_distribution<size_t>(0, can.size() - 1)(rng_)];
        break;
      case UserPolicy::Nil:
        want = 0;
        break;
    }
    const std::string path = fmt::format("Play/BidLayer/BidPanel/Bid{}", want);
    if (!h_.tap(path)) return void(fail("no bid button at " + path));
    if (!TweenService::IsTweening(BidSelectUI::Inst->Bid_Selection))
      fail("the tap on " + path + " did not bid");
  }

  static std::vector<CardCell*> playable() {
    std::vector<CardCell*> out;
    for (CardCell* c : DistributUI::Inst->UserCards)
      if (c->isAbleToclick && c->card_Btn && c->card_Btn->interactable) out.push_back(c);
    return out;
  }


  void play() {
    if (!DistributUI::Inst || !PlayUI::Inst || PlayUI::Inst->PlayersData.size() != 4)
      return void(fail("no table"));
    std::vector<CardCell*> can = playable();
    if (can.empty()) return void(fail("the user's turn shows no playable card"));
    CardCell* pick = can.front();
    switch (config_.policy) {
      case UserPolicy::Robot: {
        CardPtr want = UserSeatRobotChoice();
        auto it = std::find_if(can.begin(), can.end(), [&](CardCell* c) { return c->_card == want; });
        if (it == can.end()) return void(fail("the robot choice for seat 0 is not a playable card"));
        pick = *it;
        break;
      }
      case UserPolicy::Random:
        pick = can[std::uniform_int_distribution<size_t>(0, can.size() - 1)(rng_)];
        break;
      case UserPolicy::Nil:
        for (CardCell* c : can)
          if (c->_card->card_value < pick->_card->card_value) pick = c;
        break;
    }
    const std::string path = "Play/Hand/" + pick->_card->card_name;
    // A swipe; the random policy plays half its cards by double click instead.
    bool double_click = config_.policy == UserPolicy::Random && (rng_() & 1);
    bool found = double_click ? h_.tap(path) && h_.tap(path) : h_.drag(path);
    if (!found) return void(fail("no card view at " + path));
    if (PlayUI::Inst->isMyTurn) fail("the gesture on " + path + " did not play the card");
  }

  // The scorecard is open and still, its continue line showing.
  static bool continue_due() {
    ScoreUI* s = ScoreUI::Inst;
    if (!s || !s->_continueObj || !s->_continueObj->active_in_hierarchy() || !s->scoreCanvas) return false;
    return s->node()->local_scale.x == 1.f && s->scoreCanvas->opacity == 1.f &&
           !TweenService::IsTweening(s->node());
  }

  void cont() {
    const std::string path = Harness::path_of(ScoreUI::Inst->_continueObj);
    const int round = PlayUI::Inst ? PlayUI::Inst->_currentRound : 0;
    ++rounds_;
    h_.tap(path);
    if (continue_due() && !result_shown() && PlayUI::Inst && PlayUI::Inst->_currentRound == round &&
        !TweenService::IsTweening(ScoreUI::Inst->node()))
      fail("the tap on " + path + " did not close the scorecard");
  }

 public:
  int rounds_ = 0;

 private:
  Harness& h_;
  const SimConfig& config_;
  std::mt19937_64 rng_;
  std::string error_;
  int idle_frames_ = 0;
};

}  // namespace

CardPtr UserSeatRobotChoice() {
  DistributUI* d = DistributUI::Inst;
  PlayUI* ui = PlayUI::Inst;
  if (!d || !ui || ui->PlayersData.size() != 4) return nullptr;
  rules::Round round = d->round;
  round.spadesBroken = d->isSpadesBroken;
  const rules::Card want = rules::RobotChooseCard(round, 0, Random::instance());
  for (CardCell* c : d->UserCards)
    if (RuleCard(*c->_card) == want) return c->_card;
  return nullptr;
}

SimConfig SimConfigFrom(const AppOptions& o) {
  SimConfig c;
  c.tables = o.sim_tables;
  c.seed = o.seed.value_or(1);
  c.variant = o.variant;
  c.rounds = o.rounds.value_or(DefaultRounds(o.variant));
  c.boot_index = o.boot_index;
  c.policy = o.user_policy;
  c.history = o.history;
  c.data_dir = o.data_dir;
  c.rules = o.rules;
  c.jobs = o.jobs;
  c.first_table = o.first_table;
  return c;
}

struct Simulator::Impl {
  explicit Impl(const SimConfig& c) : config(c) {}
  SimConfig config;
  std::filesystem::path temp;  // our own data folder, removed at the end
  std::unique_ptr<Harness> harness;
  std::unique_ptr<TablePlayer> player;
  SimStats stats;
  std::chrono::steady_clock::time_point wall0;
};

Simulator::Simulator(const SimConfig& config) : impl_(std::make_unique<Impl>(config)) {
  namespace fs = std::filesystem;
  Impl& m = *impl_;
  m.wall0 = std::chrono::steady_clock::now();
  std::string data_dir = config.data_dir;
  if (data_dir.empty()) {
    // The simulated tables win and lose chips: keep them away from the player's saved game.
    // In memory where the machine offers it: the game syncs its store to disk at every win.
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    const std::string name = fmt::format("quillane-sim-{}-{}", ::getpid(), config.seed);
    m.temp = base / name;
    if (!fs::create_directories(m.temp, ec)) {
      m.temp = fs::temp_directory_path(ec) / name;
      fs::create_directories(m.temp, ec);
    }
    data_dir = m.temp.string();
  }
  HarnessOptions ho;
  ho.seed = config.seed;
  ho.data_dir = data_dir;
  ho.history = config.history;
  ho.open_table = false;
  m.harness = std::make_unique<Harness>(ho);
  m.player = std::make_unique<TablePlayer>(*m.harness, m.config);
  m.stats.error = m.harness->cannot_run();
  m.stats.cannot_run = !m.stats.error.empty();
  if (m.stats.error.empty() && !GS::Inst) m.stats.error = "the game state did not start";
}

Simulator::~Simulator() {
  impl_->player.reset();
  impl_->harness.reset();
  if (!impl_->temp.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(impl_->temp, ec);
  }
}

bool Simulator::play_table() {
  Impl& m = *impl_;
  if (!m.stats.error.empty()) return false;
  GS* g = GS::Inst;
  const int t = m.stats.tables + 1;
  const bool auto_stake = m.config.boot_index == kAutoBootIndex;
  // The automatic stake first asks for the smallest bet, as the lobby does.
  int boot_index = auto_stake ? 0 : std::clamp(m.config.boot_index, 0, static_cast<int>(g->_BetValues.size()) - 1);
  g->_tableInfo->gameVarient = static_cast<Varient>(m.config.variant);
  g->_tableInfo->TotalRound = m.config.rounds;
  PlayerInfo& me = *g->myProfile.myInfo;
  const double boot = g->_BetValues[boot_index];
  if (me.chip < boot) {
    // Back to the starting balance; at the two stakes dearer than that, to the boot itself,
    // so the balance never goes below zero.
    me.chip = std::max(static_cast<double>(g->INITIALCHIP), boot);
    ++m.stats.topups;
    if (HandHistory::Inst) HandHistory::Inst->NoteTopUp();
  }
  if (auto_stake) boot_index = fetchAutoassignChipToPlay(me.chip, g->_BetValues);
  // The screen is (re)built after the game's short wait: wait for a new PlayUI.
  Weak<PlayUI> previous(PlayUI::Inst);
  g->LoadGameWithTableInfo(boot_index);
  auto& engine = Engine::get();
  const double until = engine.now() + 5.0;
  while ((previous || !PlayUI::Inst) && engine.now() < until) engine.step_to_next_event(0.5);
  if (std::string why = m.harness->cannot_run(); !why.empty()) {
    m.stats.error = fmt::format("table {}: {}", t, why);
    m.stats.cannot_run = true;
  } else if (previous || !PlayUI::Inst) {
    m.stats.error = fmt::format("table {}: the play screen did not open", t);
  } else if (!m.player->play_table()) {
    m.stats.error = fmt::format("table {}: {}", t, m.player->error());
  } else if (std::string why = m.harness->cannot_run(); !why.empty()) {
    m.stats.error = fmt::format("table {}: {}", t, why);  // the history stopped during the table
    m.stats.cannot_run = true;
  } else {
    ++m.stats.tables;
  }
  m.stats.rounds = m.player->rounds_;
  m.stats.virtual_seconds = engine.now();
  m.stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m.wall0).count();
  return m.stats.error.empty();
}

const SimStats& Simulator::stats() const {
  return impl_->stats;
}

SimStats Simulate(const SimConfig& config) {
  Simulator sim(config);
  for (int t = 0; t < config.tables; ++t)
    if (!sim.play_table()) break;
  return sim.stats();
}

int RunSimulator(const AppOptions& options, std::ostream& out) {
  const SimConfig config = SimConfigFrom(options);
  SimStats s = config.rules ? SimulateRules(config) : Simulate(config);
  if (!s.error.empty()) {
    fmt::print(stderr, "quillane: {}\n", s.error);
    return s.cannot_run ? game::kExitCannotRun : 1;
  }
  out << fmt::format("{{\"tables\":{},\"rounds\":{},\"seconds\":{:.3f},\"tables_per_second\":{:.1f}}}\n",
                     s.tables, s.rounds, s.seconds, s.seconds > 0 ? s.tables / s.seconds : 0.0);
  return 0;
}

}  // namespace eng
