// The table drawn off-screen with the full art: a fixture that opens a
// table, plays the user's side when asked, and takes pictures (written to
// QUILLANE_SHOT_DIR when it is set) to read pixels from.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "desktop/art.h"
#include "desktop/input.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "game/HeadlessHooks.h"
#include "headless/runner.h"
#include "lobby/AutoStake.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/tween.h"
#include "table/CardCell.h"
#include "table/GS.h"
#include "table/PlayCues.h"
#include "table/PlayKeys.h"
#include "table/PlayUI.h"

namespace {

using eng::Bitmap;
using eng::Harness;
using eng::Node;
using eng::desktop::Input;
using eng::desktop::OffscreenFrame;
using eng::desktop::Viewport;

struct Rgb {
  int r, g, b;
};

// A test calls OpenTable, steps the game with RunUntil until the state it wants is on screen,
// takes a Shot, and reads it with Pixel or Count and the colour predicates.
class TableScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::desktop::InstallHeadlessHooks();
    // The process id keeps test processes running side by side out of each other's data.
    dir = std::string(::testing::TempDir()) + "quillane-screens-" + std::to_string(::getpid());  // one game a folder
    eng::HarnessOptions o;
    o.seed = 7;
    o.data_dir = dir;
    o.open_table = false;
    h = std::make_unique<Harness>(o);
    // Every table here also checks that the cues heard of each change they show.
    PlayCues::Verify = true;
    // The counter is static and outlives a test, so it is zeroed here, once the harness is up.
    PlayCues::Missed = 0;
  }
  // The missed cues are read before anything is torn down. The harness goes before its hooks and
  // its folder, and the error code keeps a failed removal from throwing.
  void TearDown() override {
    EXPECT_EQ(PlayCues::Missed, 0) << "frames whose cues changed unannounced";
    PlayCues::Verify = false;
    h.reset();
    eng::set_headless_hooks({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A failed ASSERT leaves only this method, so the calling test runs on unless it checks
  // HasFatalFailure.
  void OpenTable(int rounds) {
    GS* gs = GS::Inst;
    ASSERT_NE(gs, nullptr);
    gs->_tableInfo->gameVarient = Varient::Classic;
    gs->_tableInfo->TotalRound = rounds;
    gs->LoadGameWithTableInfo(fetchAutoassignChipToPlay(gs->myProfile.myInfo->chip, gs->_BetValues));
    ASSERT_TRUE(h->run_until_scene("Play", 5));
  }
  // Counts 60 frames to the second, so 2 seconds allow at most 120. The condition is tested before
  // each frame, so one that already holds advances nothing, and once more after the last frame.
  bool RunUntil(const std::function<bool()>& done, double seconds, bool autoplay = false) {
    for (int f = 0; f < seconds * 60; ++f) {
      if (done()) return true;
      if (autoplay) AutoStep();
      h->advance_frames(1);
    }
    return done();
  }
  Node* Find(const std::string& path) const { return h->find(path); }
  bool Settled(Node* n) const { return n && !eng::TweenService::IsTweening(n); }
  // The layer must be at nearly full scale and the panel centred with no tween running, so
  // AutoStep does not tap a panel still on the move.
  bool BidOpen() const {
    Node* layer = Find("Play/BidLayer");
    Node* panel = Find("Play/BidLayer/BidPanel");
    return layer && panel && layer->local_scale.x > 0.99f && std::abs(panel->local_position.x) < 1 && Settled(panel);
  }
  // The user's side of a table played by the robots' rules of thumb: bid the
  // first bid offered, play the first playable card with a swipe.
  void AutoStep() {
    if (BidOpen()) {
      for (int v = 1; v <= 13; ++v) {
        Node* b = Find("Play/BidLayer/BidPanel/Bid" + std::to_string(v));
        if (b && b->active_in_hierarchy() && b->get<eng::Button>()->interactable) {
          // One action a call: returning here lets RunUntil advance a frame before the next
          // choice.
          eng::Engine::get().tap(b);
          return;
        }
      }
    }
    if (PlayUI::Inst && PlayUI::Inst->isMyTurn)
      for (Node* c : HandCards())
        if (c->get<eng::Button>()->interactable) {
          eng::Engine::get().drag(c);
          return;
        }
  }
  // Draws the scene as it stands, without advancing the game. Passing an input adds its focus mark
  // on top.
  Bitmap Shot(const std::string& name, int w = 1280, int hgt = 720, Input* input = nullptr) {
    OffscreenFrame frame(w, hgt);
    EXPECT_TRUE(frame.ok()) << frame.error();
    if (input) frame.renderer().add_overlay([input](eng::desktop::Renderer& r, double now) { input->draw_focus(r, now); });
    Bitmap b = frame.capture(eng::Engine::get().root(), eng::Engine::get().now());
    if (const char* out = std::getenv("QUILLANE_SHOT_DIR")) eng::png::write_file(std::string(out) + "/" + name + ".png", b);
    return b;
  }
  // Takes canvas units from the centre, y up: in a 1280 x 720 picture (0, 0) reads pixel (640,
  // 360), at byte (360 * 1280 + 640) * 4. Points off the picture read its nearest edge.
  static Rgb Pixel(const Bitmap& b, float cx, float cy) {
    Viewport v = Viewport::fit(b.width, b.height);
    int x = std::clamp(static_cast<int>(v.to_px_x(cx)), 0, b.width - 1);
    int y = std::clamp(static_cast<int>(v.to_px_y(cy)), 0, b.height - 1);
    const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Pixels in a canvas rectangle that satisfy pred.
  static int Count(const Bitmap& b, float cx, float cy, float w, float hgt, const std::function<bool(Rgb)>& pred) {
    int n = 0;
    // Steps by canvas unit, not by pixel: a 10 x 4 rectangle centred on (0, 0) gives 40 samples at
    // whatever picture size, so limits on the count need no scaling.
    for (float y = cy - hgt / 2; y < cy + hgt / 2; y += 1)
      for (float x = cx - w / 2; x < cx + w / 2; x += 1) n += pred(Pixel(b, x, y));
    return n;
  }
  static bool White(Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }
  static bool Gold(Rgb c) { return c.r > 200 && c.g > 160 && c.b < 150; }
  // Compares channels rather than levels, so lighter and darker green both pass: (20, 60, 45)
  // does, while (20, 45, 30) fails as green leads red by just 25.
  static bool Felt(Rgb c) { return c.g > c.r + 25 && c.g > c.b + 10; }
  static eng::Vec2 At(Node* n) { return {n->world_position().x, n->world_position().y}; }

  std::string dir;
  std::unique_ptr<Harness> h;
};

}  // namespace
