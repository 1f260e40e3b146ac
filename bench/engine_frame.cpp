// Cost of one engine frame under load: 1,000 running tweens and 1,000
// pending delayed calls, plus the bare frame and a schedule/cancel pair for
// comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using namespace eng;

struct Owner : Behaviour {};

// A scene of n nodes, each with one long scale tween and one far-off delayed call.
void build_load(int n) {
  Engine::reset(std::make_unique<VirtualClock>());
  Node* scene = Engine::get().scene();
  for (int i = 0; i < n; ++i) {
    Node* node = scene->create_child("N" + std::to_string(i));
    auto* owner = node->add<Owner>();
    TweenArgs a;
    a.scale = Vec3{2, 2, 2};
    a.time = 1e6f;  // runs for the whole benchmark
    a.easetype = static_cast<Ease>(i % kEaseCount);
    TweenService::ScaleTo(node, a);
    scheduler().invoke(
        owner, 1e6 + i, [] {}, "later");
  }
  Engine::get().step_frame();  // behaviours start
}

void BM_Frame_1000Tweens_1000Calls(benchmark::State& state) {
  build_load(1000);
  for (auto _ : state) Engine::get().step_frame();
  state.counters["tweens"] = static_cast<double>(Engine::get().tweens().running());
  state.counters["calls"] = static_cast<double>(scheduler().pending());
  Engine::reset(std::make_unique<VirtualClock>());
}
BENCHMARK(BM_Frame_1000Tweens_1000Calls);

// The same with one call coming due and being re-armed every frame, as a timer does.
void BM_Frame_1000Tweens_1000Calls_OneDue(benchmark::State& state) {
  build_load(1000);
  Node* n = Engine::get().scene()->create_child("Timer");
  auto* owner = n->add<Owner>();
  std::function<void()> tick = [&] { scheduler().invoke(owner, kFrameSeconds, tick, "tick"); };
  scheduler().invoke(owner, kFrameSeconds, tick, "tick");
  for (auto _ : state) Engine::get().step_frame();
  Engine::reset(std::make_unique<VirtualClock>());
}
BENCHMARK(BM_Frame_1000Tweens_1000Calls_OneDue);

void BM_Frame_Empty(benchmark::State& state) {
  Engine::reset(std::make_unique<VirtualClock>());
  for (auto _ : state) Engine::get().step_frame();
}
BENCHMARK(BM_Frame_Empty);

void BM_InvokeThenCancel(benchmark::State& state) {
  build_load(1000);
  auto* owner = Engine::get().scene()->child(0)->get<Owner>();
  for (auto _ : state) {
    scheduler().invoke(
        owner, 2.0, [] {}, "timeout");
    scheduler().cancel_invoke(owner, "timeout");
  }
  Engine::reset(std::make_unique<VirtualClock>());
}
BENCHMARK(BM_InvokeThenCancel);

}  // namespace

BENCHMARK_MAIN();
