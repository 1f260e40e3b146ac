// Mouse, touch and keys through desktop::Input reach the engine's pointer
// events the hand's gestures need, in canvas units, across the letterbox;
// the keyboard follows the key focus a screen declares (kit/KeyFocus.h),
// and the mouse wheel moves sliders and scrolling lists.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "desktop/input.h"
#include "desktop/renderer.h"
#include "kit/KeyFocus.h"
#include "kit/ScreenKit.h"
#include "lobby/AlertUI.h"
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
  // A screen's declared back action comes first; without one, the chain again.
  auto* focus = eng::Engine::get().scene()->add<kit::KeyFocus>();
  int backs = 0;
  focus->back = [&backs] { ++backs; };
  log.clear();
  input->key(SDLK_ESCAPE);
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(log.empty());
  focus->back = nullptr;
  input->key(SDLK_ESCAPE);
  EXPECT_EQ(log, (std::vector<std::string>{"B:back"}));
}

// Buttons along the top of the canvas, counting their presses.
class KeysTest : public InputTest {
 protected:
  Node* Button(const std::string& name, float x, float y = 250) {
    Node* n = eng::Engine::get().scene()->create_child(name);
    n->local_position = {x, y, 0};
    n->size = {120, 60};
    n->raycast = true;
    n->add<eng::Button>()->on_click = [this, name] { pressed.push_back(name); };
    return n;
  }
  void Key(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    input->handle(e);
  }
  std::vector<std::string> pressed;
};

TEST_F(KeysTest, TabCyclesReachableButtonsAndEnterPressesTheFocusedOne) {
  Button("Btn0", -300);
  Button("Btn1", 0);
  Button("Btn2", 300);
  // A dim layer over the third button keeps it out of reach, as a popup would.
  Node* dim = eng::Engine::get().scene()->create_child("Dim");
  dim->local_position = {300, 250, 0};
  dim->size = {200, 100};
  dim->raycast = true;
  EXPECT_EQ(kit::FocusCycle(kit::ActiveKeyFocus()).size(), 2u);
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  Key(SDLK_TAB);  // wraps to the first
  Key(SDLK_RETURN);
  Key(SDLK_TAB, /*repeat=*/true);  // Tab repeats while held
  Key(SDLK_SPACE);
  Key(SDLK_TAB);
  Key(SDLK_TAB);
  input->key(SDLK_TAB, /*shift=*/true);  // back to the first
  Key(SDLK_RETURN);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Btn0", "Btn1", "Btn0"}));
}

// What Enter presses, by the rules of kit/KeyFocus.h, on a screen of three
// buttons (Btn2 covered or switched off in some cases).
TEST_F(KeysTest, EnterPressesTheRingThenTheScreensOwnThenTheDefaultThenALoneButton) {
  struct Case {
    const char* name;
    bool declare;            // a KeyFocus with the order Btn1, Btn0, Btn2
    const char* ringed;      // focused before Enter
    bool screen_takes;       // on_key answers "enter"
    const char* def;         // default_button
    int shown;               // buttons on (the first n)
    std::vector<std::string> want;
    const char* ring_after;  // where the ring is afterwards ("" none)
  };
  const Case cases[] = {
      {"the ringed button", true, "Btn0", true, "Btn1", 3, {"Btn0"}, "Btn0"},
      {"the screen's own Enter", true, nullptr, true, "Btn1", 3, {}, "Btn1"},
      {"the default", true, nullptr, false, "Btn1", 3, {"Btn1"}, "Btn1"},
      {"a default that is off is passed over", true, nullptr, false, "Btn2", 2, {}, "Btn1"},
      {"a lone button at once", false, nullptr, false, nullptr, 1, {"Btn0"}, ""},
      {"several: the first only shows the ring", true, nullptr, false, nullptr, 3, {}, "Btn1"},
      {"several and no order: tree order", false, nullptr, false, nullptr, 3, {}, "Btn0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    pressed.clear();
    Node* b[3] = {Button("Btn0", -300), Button("Btn1", 0), Button("Btn2", 300)};
    for (int i = c.shown; i < 3; ++i) b[i]->set_active(false);
    auto find = [&](const char* name) -> Node* {
      return name ? eng::Engine::get().scene()->find(name) : nullptr;
    };
    if (c.declare) {
      auto* f = eng::Engine::get().scene()->add<kit::KeyFocus>();
      f->order = {b[1], b[0], b[2]};
      f->focused = find(c.ringed);
      f->default_button = find(c.def);
      f->on_key = [&c](const char* key) { return c.screen_takes && std::string(key) == kit::keys::kEnter; };
    }
    Key(SDLK_RETURN);
    EXPECT_EQ(pressed, c.want);
    Node* ring = input->focus();
    EXPECT_EQ(ring ? ring->name() : "", c.ring_after);
  }
}

TEST_F(KeysTest, ScreenKeysGoToTheScreenThenARingedSliderStepsWithLeftAndRight) {
  auto* f = eng::Engine::get().scene()->add<kit::KeyFocus>();
  std::vector<std::string> heard;
  bool take = true;
  f->on_key = [&](const char* key) {
    heard.push_back(key);
    return take;
  };
  for (SDL_Keycode k : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_HOME, SDLK_END, SDLK_0, SDLK_9, SDLK_KP_0,
                        SDLK_KP_7, SDLK_s})
    EXPECT_TRUE(input->key(k));
  EXPECT_EQ(heard, (std::vector<std::string>{"left", "right", "up", "down", "home", "end", "digit0", "digit9",
                                             "digit0", "digit7", "s"}));
  EXPECT_FALSE(input->key(SDLK_q)) << "a key no screen hears";

  kit::SliderParts s = kit::MakeSlider(eng::Engine::get().scene(), "Stake", {0, -250, 0}, {400, 48}, 0, 7, true);
  s.slider->set_value(3);
  f->order = {s.slider->node()};
  Key(SDLK_TAB);
  ASSERT_EQ(input->focus(), s.slider->node());
  Key(SDLK_RIGHT);
  EXPECT_EQ(s.slider->value(), 3) << "the screen took the key";
  take = false;
  Key(SDLK_RIGHT);
  Key(SDLK_RIGHT, true);
  EXPECT_EQ(s.slider->value(), 5);
  Key(SDLK_LEFT);
  EXPECT_EQ(s.slider->value(), 4);
  EXPECT_FLOAT_EQ(s.fill->fill_amount, 4.f / 7) << "the fill follows";
  EXPECT_NEAR(s.handle->local_position.x, -200 + 400 * 4.f / 7, 1e-3) << "and the handle";
}

TEST_F(KeysTest, TheWheelMovesTheSliderOrTheListUnderThePointer) {
  Node* scene = eng::Engine::get().scene();
  kit::SliderParts s = kit::MakeSlider(scene, "Stake", {0, -250, 0}, {400, 48}, 0, 10, true);
  s.slider->set_value(5);
  kit::ScrollList list = kit::MakeScrollList(scene, "List", {400, 0, 0}, {200, 300});
  for (int i = 0; i < 10; ++i) kit::Box(list.content, "Row" + std::to_string(i), {0, 0, 0}, {200, 60});
  kit::LayoutRows(list);
  auto wheel = [&](float cx, float cy, int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    SDL_Point p = At(cx, cy);
    e.wheel.mouseX = p.x, e.wheel.mouseY = p.y;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return input->handle(e);
  };
  EXPECT_TRUE(wheel(100, -250, 1));
  EXPECT_EQ(s.slider->value(), 6);
  EXPECT_TRUE(wheel(-150, -250, -1, true));
  EXPECT_EQ(s.slider->value(), 7) << "a flipped wheel turns the other way";
  EXPECT_TRUE(wheel(400, 0, -1));
  EXPECT_FLOAT_EQ(list.content->local_position.y, Input::kWheelStep) << "towards the user: the rows below";
  EXPECT_TRUE(wheel(400, 100, 3));
  EXPECT_FLOAT_EQ(list.content->local_position.y, 0) << "no further than the top";
  EXPECT_FALSE(wheel(-400, 200, 1)) << "nothing under the pointer to move";
  EXPECT_EQ(s.slider->value(), 7);
}

// The leave alert: the ring starts on "Stay", the leave button looks apart,
// a held Enter (key repeats) presses nothing and a fresh Enter stays.
TEST_F(KeysTest, OnTheLeaveAlertTheRingStartsOnStayAndAHeldEnterPressesNothing) {
  AlertUI* alert = ShowAlert(eng::Engine::get().scene(), "Leave", "Leave the table?");
  alert->ShowButton(1);
  alert->ShowButton(2);
  eng::Weak<Node> root = alert->node();
  for (int f = 0; f < 60; ++f) eng::Engine::get().step_frame();  // opened
  EXPECT_EQ(input->focus(), alert->ButtonObjs[2]);
  auto* leave = alert->ButtonObjs[1]->get<eng::ImageView>();
  EXPECT_TRUE((leave->sprite && leave->sprite->name == "buttonRed") || leave->tint != eng::Color::white()) << "drawn apart";
  for (int i = 0; i < 5; ++i) Key(SDLK_RETURN, /*repeat=*/true);
  for (int f = 0; f < 60; ++f) eng::Engine::get().step_frame();
  ASSERT_TRUE(root) << "a held key pressed nothing";
  Key(SDLK_TAB);
  EXPECT_EQ(input->focus(), alert->ButtonObjs[1]) << "Tab reaches Leave";
  Key(SDLK_TAB);
  Key(SDLK_RETURN);
  for (int f = 0; f < 60; ++f) eng::Engine::get().step_frame();
  EXPECT_FALSE(root) << "Stay closed the alert";
}

TEST_F(KeysTest, AnAlertsDefaultIsTheChoiceThatStaysAndALoneButtonIsPressedAtOnce) {
  struct Case {
    std::vector<int> shown;
    int ring;  // -1: none
  };
  const Case cases[] = {{{1, 2}, 2}, {{5, 6}, 6}, {{0}, -1}, {{3}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.front());
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    AlertUI* alert = ShowAlert(eng::Engine::get().scene(), "Alert", "A question");
    for (int p : c.shown) alert->ShowButton(p);
    for (int f = 0; f < 60; ++f) eng::Engine::get().step_frame();
    EXPECT_EQ(input->focus(), c.ring < 0 ? nullptr : alert->ButtonObjs[c.ring]);
  }
  // The lone "OK": Enter answers it at once.
  eng::Weak<Node> root = eng::Engine::get().scene()->find("Alert");
  eng::Engine::reset(std::make_unique<eng::VirtualClock>());
  AlertUI* ok = ShowAlert(eng::Engine::get().scene(), "Alert", "Done");
  ok->ShowButton(0);
  root = ok->node();
  for (int f = 0; f < 60; ++f) eng::Engine::get().step_frame();
  Key(SDLK_RETURN);
  for (int f = 0; f < 60; ++f) eng::Engine::get().step_frame();
  EXPECT_FALSE(root);
}

}  // namespace
