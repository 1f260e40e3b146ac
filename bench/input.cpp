// Pointer input on a dealt Classic table: the hit tests of one swipe (at a
// card's centre, then 100 and 200 units above it) for every card in the
// user's hand, as the simulator's gestures make them. Reports hit tests per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "headless/runner.h"
#include "platform/engine.h"
#include "bidding/BidSelectUI.h"
#include "platform/components.h"
#include "platform/tween.h"
#include "table/CardCell.h"
#include "table/DistributUI.h"
#include "table/GS.h"
#include "table/PlayUI.h"

namespace {

void BM_SwipeHitTests(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::temp_directory_path(ec) / ("quillane-bench-input-" + std::to_string(::getpid()));
  fs::create_directories(dir, ec);
  {
    eng::HarnessOptions o;
    o.seed = 2026;
    o.data_dir = dir.string();
    eng::Harness h(o);
    auto& engine = eng::Engine::get();
    // On to the user's first turn, bidding on the way: the hand then lies as
    // the simulator's swipes find it, the bid panel gone.
    const double until = engine.now() + 120;
    auto my_turn = [] { return PlayUI::Inst && PlayUI::Inst->isMyTurn; };
    while (!my_turn() && engine.now() < until) {
      const BidSelectUI* b = BidSelectUI::Inst;
      if (b && GS::Inst && !GS::Inst->touchEnable && b->_rectTrans && b->_rectTrans->local_scale.x == 1.f &&
          b->Bid_Selection->local_position.x == 0.f && !eng::TweenService::IsTweening(b->Bid_Selection)) {
        for (size_t i = 0; i < b->bidButtons.size(); ++i)
          if (b->bidButtons[i]->interactable && h.tap("Play/BidLayer/BidPanel/Bid" + std::to_string(b->bidValues[i])))
            break;
      }
      engine.step_to_next_event(1);
    }
    auto dealt = [&] { return my_turn() && DistributUI::Inst && DistributUI::Inst->UserCards.size() == 13; };
    if (!dealt()) {
      state.SkipWithError("the user's first turn did not come");
    } else {
      std::vector<eng::Vec2> points;
      for (const CardCell* c : DistributUI::Inst->UserCards) {
        const eng::Vec3 w = c->node()->world_position();
        for (float up : {0.f, 100.f, 200.f}) points.push_back({w.x, w.y + up});
      }
      for (auto _ : state)
        for (eng::Vec2 p : points) benchmark::DoNotOptimize(engine.hit_test(p));
      state.counters["hit_tests_per_second"] = benchmark::Counter(
          static_cast<double>(state.iterations() * points.size()), benchmark::Counter::kIsRate);
    }
  }
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_SwipeHitTests)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
