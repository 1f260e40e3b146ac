// The window's renderer while the table blinks for the player's card: frames
// put back from kept pixels must equal the frames drawn in full, at the
// window's sizes (scaled and letterboxed), and any other change is drawn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "desktop/art.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "game/HeadlessHooks.h"
#include "headless/runner.h"
#include "lobby/AutoStake.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "table/GS.h"
#include "table/PlayUI.h"

namespace {

using eng::Harness;
using eng::Node;
using eng::desktop::Renderer;

struct Size {
  int w, h;
};

class WindowFrames : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::desktop::InstallHeadlessHooks();
    eng::HarnessOptions o;
    o.seed = 11;
    o.data_dir = std::string(::testing::TempDir()) + "quillane-frames-" + std::to_string(::getpid());  // one game a folder
    o.open_table = false;
    h = std::make_unique<Harness>(o);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window = SDL_CreateWindow("frames", 0, 0, GetParam().w, GetParam().h, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    renderer = std::make_unique<Renderer>(sdl);
    int w = 0, hgt = 0;
    SDL_GetRendererOutputSize(sdl, &w, &hgt);
    renderer->set_output_size(w, hgt);
  }
  void TearDown() override {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    h.reset();
    eng::set_headless_hooks({});
    std::error_code ec;
    std::filesystem::remove_all(std::string(::testing::TempDir()) + "quillane-frames-" + std::to_string(::getpid()), ec);
  }

  // A Classic table up to the player's first card, the bid made.
  void UpToThePlayersCard() {
    GS* gs = GS::Inst;
    ASSERT_NE(gs, nullptr);
    gs->_tableInfo->gameVarient = Varient::Classic;
    gs->_tableInfo->TotalRound = 5;
    gs->LoadGameWithTableInfo(fetchAutoassignChipToPlay(gs->myProfile.myInfo->chip, gs->_BetValues));
    ASSERT_TRUE(h->run_until_scene("Play", 5));
    for (int f = 0; f < 90 * 60 && !(PlayUI::Inst && PlayUI::Inst->isMyTurn); ++f) {
      Node* layer = h->find("Play/BidLayer");
      Node* panel = h->find("Play/BidLayer/BidPanel");
      if (layer && panel && layer->local_scale.x > 0.99f && !eng::TweenService::IsTweening(panel))
        for (int v = 1; v <= 13; ++v) {
          Node* b = h->find("Play/BidLayer/BidPanel/Bid" + std::to_string(v));
          if (b && b->active_in_hierarchy() && b->get<eng::Button>()->interactable) {
            eng::Engine::get().tap(b);
            break;
          }
        }
      h->advance_frames(1);
    }
    ASSERT_TRUE(PlayUI::Inst && PlayUI::Inst->isMyTurn);
    h->advance(1);  // the hand settled
  }

  // One frame as the window's loop draws it; false when nothing changed.
  bool Frame() {
    const uint64_t sig = renderer->signature(eng::Engine::get().root());
    if (sig == last && !renderer->wants_redraw()) return false;
    last = sig;
    renderer->draw(eng::Engine::get().root(), eng::Engine::get().now());
    SDL_RenderFlush(sdl);
    SDL_Surface* s = SDL_GetWindowSurface(window);
    pixels.resize(static_cast<size_t>(s->pitch) * s->h);
    std::memcpy(pixels.data(), s->pixels, pixels.size());
    return true;
  }

  std::unique_ptr<Harness> h;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;
  uint64_t last = 0;
  std::vector<uint8_t> pixels;
};

TEST_P(WindowFrames, BlinkFramesPutBackEqualTheFullDrawsAndOtherChangesAreDrawn) {
  UpToThePlayersCard();
  ASSERT_TRUE(PlayUI::Inst->isIndicating);
  std::map<uint64_t, std::vector<uint8_t>> drawn;  // full draws by signature
  std::set<uint64_t> shown;
  int reused = 0, full = 0;
  // The felt's finer drawing, which the window makes in idle frames, is made
  // now: on a loaded machine a time-boxed warm-up could still owe it after the
  // two seconds of settling. Then six seconds of blinking.
  eng::desktop::FinishRefinedArt();
  for (int f = 0; f < 8 * 60; ++f) {
    h->advance_frames(1);
    if (!Frame()) {
      eng::desktop::WarmUpArt(0.004);  // as the window does in a frame it did not draw
      continue;
    }
    if (renderer->reused()) {
      auto it = drawn.find(last);
      ASSERT_NE(it, drawn.end()) << "a frame put back that was never drawn, frame " << f;
      EXPECT_TRUE(it->second == pixels) << "frame " << f << " differs from its full draw";
    } else {
      drawn[last] = pixels;
    }
    if (f < 2 * 60) continue;
    ++(renderer->reused() ? reused : full);
    shown.insert(last);
  }
  EXPECT_GE(reused, 10) << "the blink (twice a second) is put back after its first rounds";
  EXPECT_LE(full, 3);
  EXPECT_EQ(shown.size(), 2u) << "the table's two colours, nothing else changed";

  // A card nudged while the table blinks: the next frame is drawn in full.
  Node* hand = h->find("Play/Hand");
  ASSERT_TRUE(hand && hand->child_count() > 0);
  Node* card = hand->child(0);
  int f = 0;
  while (f++ < 60) {
    h->advance_frames(1);
    if (PlayUI::Inst->counter == 29) break;  // the blink comes with the next frame
  }
  card->local_position.y += 3;
  h->advance_frames(1);
  ASSERT_TRUE(Frame());
  EXPECT_FALSE(renderer->reused());
  for (auto& [sig, px] : drawn) EXPECT_FALSE(px == pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowFrames,
                         ::testing::Values(Size{1280, 720}, Size{800, 450}, Size{1000, 700}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
