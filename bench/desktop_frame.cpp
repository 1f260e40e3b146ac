// Drawing cost of the desktop renderer: one frame of the play scene in the
// middle of the deal, drawn off-screen by SDL's software renderer at
// 1280x720 (the window's default), and the art's slowest pictures.
//
//   build/bench_desktop_frame --benchmark_repetitions=10 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "desktop/art.h"
#include "desktop/fonts.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "headless/runner.h"
#include "platform/engine.h"

namespace {

// A Classic table a few seconds into its first deal, and an off-screen frame.
struct MidDeal {
  std::unique_ptr<eng::Harness> h;
  std::unique_ptr<eng::desktop::OffscreenFrame> frame;
  MidDeal(int w, int hgt) { start(w, hgt); }
  // Over again from the same point. The old game and frame end first: one
  // Harness at a time, and the old frame's renderer goes with it.
  void restart(int w, int hgt) {
    frame.reset();
    h.reset();
    start(w, hgt);
  }

 private:
  void start(int w, int hgt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::desktop::InstallHeadlessHooks();
    eng::HarnessOptions o;
    o.seed = 3;
    o.data_dir = "/tmp/quillane-bench-desktop";
    h = std::make_unique<eng::Harness>(o);
    h->advance(3.2);  // the boot collected, cards flying
    frame = std::make_unique<eng::desktop::OffscreenFrame>(w, hgt);
    eng::desktop::WarmUpArt(10);
    frame->capture(eng::Engine::get().root(), eng::Engine::get().now());
  }
};

void BM_PlayFrameMidDeal(benchmark::State& state) {
  MidDeal m(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto& r = m.frame->renderer();
  for (auto _ : state) r.draw(eng::Engine::get().root(), eng::Engine::get().now());
}
BENCHMARK(BM_PlayFrameMidDeal)->Args({1280, 720})->Args({800, 450})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// A frame of the game and its drawing, as the window's loop does while the deal moves.
void BM_StepAndDrawDuringDeal(benchmark::State& state) {
  MidDeal m(1280, 720);
  int frames = 0;
  for (auto _ : state) {
    if (++frames > 120) {  // keep to the deal: start the table's clock over from the same point
      state.PauseTiming();
      m.restart(1280, 720);
      frames = 0;
      state.ResumeTiming();
    }
    eng::Engine::get().step_frame();
    // Asked for each frame: a restart brings a new frame and renderer.
    m.frame->renderer().draw(eng::Engine::get().root(), eng::Engine::get().now());
  }
}
BENCHMARK(BM_StepAndDrawDuringDeal)->Unit(benchmark::kMillisecond);

void BM_Signature(benchmark::State& state) {
  MidDeal m(1280, 720);
  for (auto _ : state) benchmark::DoNotOptimize(eng::desktop::Renderer::Signature(eng::Engine::get().root()));
}
BENCHMARK(BM_Signature)->Unit(benchmark::kMicrosecond);

void BM_CardFace(benchmark::State& state) {
  auto& fonts = eng::desktop::SharedFonts();
  int i = 0;
  for (auto _ : state) {
    const char suits[] = {'L', 'S', 'F', 'K'};
    benchmark::DoNotOptimize(eng::desktop::DrawCardFace(suits[i % 4], 2 + i % 13, 1, &fonts));
    ++i;
  }
}
BENCHMARK(BM_CardFace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
