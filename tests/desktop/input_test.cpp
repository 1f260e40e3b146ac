// Mouse, touch and keys through desktop::Input reach the engine's pointer
// events the hand's gestures need, in canvas units, across the letterbox.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "desktop/input.h"
#include "lobby/AlertUI.h"
#include "desktop/renderer.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace {

using eng::Node;
using eng::PointerEvent;
using eng::desktop::Input;
using eng::desktop::Viewport;

struct Spy : eng::Behaviour {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  double click_time = -1;
  void note(const char* what) { log->push_back(tag + ":" + what); }
  bool OnPointerEnter(const PointerEvent&) override { return note("enter"), true; }
  bool OnPointerDown(const PointerEvent&) override { return note("down"), true; }
  bool OnPointerClick(const PointerEvent& e) override {
    click_time = e.click_time;
    return note("click"), true;
  }
  bool OnBeginDrag(const PointerEvent&) override { return note("begin"), true; }
  bool OnDrag(const PointerEvent&) override { return true; }
  bool OnEndDrag(const PointerEvent&) override { return note("end"), true; }
  bool OnBackKey() override { return note("back"), true; }
};

// Two cards side by side on a bare scene, a window 1600x720 (bars of 160 px
// left and right), and an Input mapping window points to canvas units.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    Node* scene = eng::Engine::get().scene();
    a = Card(scene, "A", -100);
    b = Card(scene, "B", 100);
    input = std::make_unique<Input>(
        [this](float x, float y) { return vp.to_canvas(x, y); }, [] { return eng::Vec2{1600, 720}; });
  }
  void TearDown() override { eng::Engine::reset(std::make_unique<eng::VirtualClock>()); }

  Spy* Card(Node* parent, const std::string& name, float x) {
    Node* n = parent->create_child(name);
    n->local_position = {x, 0, 0};
    n->size = {86, 120};
    n->raycast = true;
    Spy* s = n->add<Spy>();
    s->log = &log;
    s->tag = name;
    return s;
  }
  // Window point of a canvas point.
  static SDL_Point At(float cx, float cy) {
    Viewport v = Viewport::fit(1600, 720);
    return {static_cast<int>(v.to_px_x(cx)), static_cast<int>(v.to_px_y(cy))};
  }
  void Mouse(Uint32 type, float cx, float cy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    SDL_Point p = At(cx, cy);
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = p.x, e.motion.y = p.y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = p.x, e.button.y = p.y;
    }
    input->handle(e);
  }
  void Finger(Uint32 type, float cx, float cy, SDL_FingerID id = 3) {
    SDL_Event e{};
    e.type = type;
    SDL_Point p = At(cx, cy);
    e.tfinger.fingerId = id;
    e.tfinger.x = p.x / 1600.f;
    e.tfinger.y = p.y / 720.f;
    input->handle(e);
  }

  Viewport vp = Viewport::fit(1600, 720);
  std::vector<std::string> log;
  Spy *a = nullptr, *b = nullptr;
  std::unique_ptr<Input> input;
};

TEST_F(InputTest, LetterboxedWindowPointsMapToCanvasUnits) {
  eng::Vec2 c = vp.to_canvas(800, 360);
  EXPECT_NEAR(c.x, 0, 1e-3);
  EXPECT_NEAR(c.y, 0, 1e-3);
  c = vp.to_canvas(160, 0);  // top left corner of the canvas, right of the bar
  EXPECT_NEAR(c.x, -640, 1e-3);
  EXPECT_NEAR(c.y, 360, 1e-3);
  Viewport tall = Viewport::fit(800, 800);  // bars above and below
  c = tall.to_canvas(400, 400 - 225);
  EXPECT_NEAR(c.y, 360, 1e-2);
}

TEST_F(InputTest, TapPressesEntersAndClicksWithItsTime) {
  Mouse(SDL_MOUSEBUTTONDOWN, -100, 10);
  Mouse(SDL_MOUSEBUTTONUP, -100, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:click"}));
  EXPECT_DOUBLE_EQ(a->click_time, eng::Engine::get().now());
}

TEST_F(InputTest, SlideEntersEachCardAndTheDragEndsOnTheFirstOffTheCards) {
  // Press on A, slide onto B, release far below both: A entered, B entered,
  // A's drag began and ended (the swipe that plays A), nothing clicked.
  Mouse(SDL_MOUSEBUTTONDOWN, -100, 0);
  Mouse(SDL_MOUSEMOTION, 0, 0);
  Mouse(SDL_MOUSEMOTION, 100, 0);
  Mouse(SDL_MOUSEMOTION, 100, -300);
  Mouse(SDL_MOUSEBUTTONUP, 100, -300);
  EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:begin", "B:enter", "A:end"}));
}

TEST_F(InputTest, HoverWithoutAButtonDoesNothing) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  SDL_Point p = At(-100, 0);
  e.motion.x = p.x, e.motion.y = p.y;
  e.motion.state = 0;
  EXPECT_FALSE(input->handle(e));
  EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, TouchIsThePointerAndItsMouseEchoIsDropped) {
  Finger(SDL_FINGERDOWN, 100, 0);
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 0, SDL_TOUCH_MOUSEID);  // SDL's synthetic copy
  Finger(SDL_FINGERDOWN, -100, 0, 9);                     // a second finger is ignored
  Finger(SDL_FINGERMOTION, 100, -250);
  Finger(SDL_FINGERUP, 100, -250);
  Mouse(SDL_MOUSEBUTTONUP, 100, -250, SDL_TOUCH_MOUSEID);
  EXPECT_EQ(log, (std::vector<std::string>{"B:enter", "B:down", "B:begin", "B:end"}));
  log.clear();
  Finger(SDL_FINGERDOWN, -100, 0, 4);
  Finger(SDL_FINGERUP, -100, 0, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:click"}));
}

TEST_F(InputTest, EscapeAndAndroidBackAreTheBackKey) {
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    log.clear();
    EXPECT_TRUE(input->key(k));
    EXPECT_EQ(log, (std::vector<std::string>{"B:back"}));  // the topmost handler takes it
  }
  EXPECT_FALSE(input->key(SDLK_F1));
}

TEST_F(InputTest, TabCyclesReachableButtonsAndEnterPressesTheFocusedOne) {
  Node* scene = eng::Engine::get().scene();
  int pressed[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    Node* n = scene->create_child("Btn" + std::to_string(i));
    n->local_position = {-300.f + 300 * i, 250, 0};
    n->size = {120, 60};
    n->raycast = true;
    n->add<eng::Button>()->on_click = [&pressed, i] { ++pressed[i]; };
  }
  // A dim layer over the third button keeps it out of reach, as a popup would.
  Node* dim = scene->create_child("Dim");
  dim->local_position = {300, 250, 0};
  dim->size = {200, 100};
  dim->raycast = true;
  EXPECT_EQ(Input::ReachableButtons().size(), 2u);
  input->key(SDLK_TAB);
  input->key(SDLK_TAB);
  input->key(SDLK_TAB);  // wraps to the first
  input->key(SDLK_RETURN);
  input->key(SDLK_TAB, /*shift=*/true);
  input->key(SDLK_SPACE);
  EXPECT_EQ(pressed[0], 1);
  EXPECT_EQ(pressed[1], 1);
  EXPECT_EQ(pressed[2], 0);
}

// On the leave alert the first Enter rings "Stay", and a held Enter (key
// repeats) presses nothing: holding the key must never leave the table.
TEST_F(InputTest, OnAnAlertEnterRingsTheDeclineAndAHeldEnterPressesNothing) {
  AlertUI* alert = ShowAlert(eng::Engine::get().scene(), "Leave", "Leave the table?");
  alert->ShowButton(1);
  alert->ShowButton(2);
  eng::Weak<Node> root = alert->node();
  for (int f = 0; f < 60; ++f) eng::Engine::get().step_frame();  // opened
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_RETURN;
  input->handle(e);
  EXPECT_EQ(input->focus(), alert->ButtonObjs[2]);
  e.key.repeat = 1;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(input->handle(e));
  for (int f = 0; f < 60; ++f) eng::Engine::get().step_frame();
  ASSERT_TRUE(root);
  EXPECT_EQ(input->focus(), alert->ButtonObjs[2]);
}

}  // namespace
