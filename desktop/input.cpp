// Pointer and keyboard input; see input.h.
#include "desktop/input.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "desktop/renderer.h"
#include "kit/KeyFocus.h"
#include "kit/ScreenKit.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace eng::desktop {
namespace {

Vec2 Centre(const Node* n) {
  const Vec3 w = n->world_position();
  return {w.x, w.y};
}

// Keys left out here, Home, End, the digits, S and L among them, reach the screen once per press
// however long they are held.
bool Repeats(SDL_Keycode k) {
  return k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_UP || k == SDLK_DOWN || k == SDLK_TAB;
}

// The name a screen's on_key hears for a key, or null.
const char* ScreenKeyName(SDL_Keycode k) {
  // The names are what a screen's on_key and on_key_up receive, so a key added here reaches both
  // the press and the release.
  static constexpr struct {
    SDL_Keycode key;
    const char* name;
  } kNames[] = {{SDLK_LEFT, kit::keys::kLeft}, {SDLK_RIGHT, kit::keys::kRight}, {SDLK_UP, kit::keys::kUp},
                {SDLK_DOWN, kit::keys::kDown}, {SDLK_HOME, kit::keys::kHome},   {SDLK_END, kit::keys::kEnd},
                {SDLK_s, kit::keys::kScore},   {SDLK_l, kit::keys::kLastTrick}};
  for (const auto& n : kNames)
    if (n.key == k) return n.name;
  if (k >= SDLK_0 && k <= SDLK_9) return kit::keys::DigitName(k - SDLK_0);
  // SDL numbers the keypad from 1 to 9 and puts 0 after 9, so 0 needs its own test. Keypad 7 gives
  // 6 + 1 = 7.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return kit::keys::DigitName(k - SDLK_KP_1 + 1);
  if (k == SDLK_KP_0) return kit::keys::DigitName(0);
  return nullptr;
}

Slider* SliderOf(Node* n) {
  return n ? n->get<Slider>() : nullptr;
}

}  // namespace

Input::Input(std::function<Vec2(float, float)> to_canvas, std::function<Vec2()> window_size)
    : to_canvas_(std::move(to_canvas)), window_size_(std::move(window_size)) {}

// Looked up afresh on each call, because the active focus changes with the screen. own_ is mutable
// so that this const method can hand it out for writing.
kit::KeyFocus& Input::keys() const {
  kit::KeyFocus* f = kit::ActiveKeyFocus();
  return f ? *f : own_;
}

void Input::pointer_pressed() {
  keys().focused = nullptr;  // the ring stays off while the pointer plays
}

bool Input::handle(const SDL_Event& e) {
  Engine& eng = Engine::get();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      // The ring is cleared before the engine hears the press, so it is cleared on the focus that
      // was active when the button went down.
      pointer_pressed();
      eng.pointer_down(to_canvas_(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
      return true;
    case SDL_MOUSEMOTION:
      // Motion without the left button held is not passed on, so the engine gets drags but no
      // hovering.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return false;
      eng.pointer_move(to_canvas_(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      eng.pointer_up(to_canvas_(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      // A flipped wheel reports its sign reversed. Undoing that here keeps positive notches
      // meaning away from the user for both settings.
      const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      return wheel(to_canvas_(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)), notches);
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      if (e.type == SDL_FINGERDOWN) {
        if (finger_down_) return false;  // one finger plays; others are ignored
        finger_down_ = true;
        finger_ = f.fingerId;
        pointer_pressed();
      } else if (!finger_down_ || f.fingerId != finger_) {
        return false;
      }
      // SDL gives touch positions as fractions of the window, while to_canvas_ wants points: 0.5
      // across a window 1280 wide becomes 640.
      const Vec2 ws = window_size_();
      const Vec2 p = to_canvas_(f.x * ws.x, f.y * ws.y);
      if (e.type == SDL_FINGERDOWN) eng.pointer_down(p, 1);
      else if (e.type == SDL_FINGERMOTION) eng.pointer_move(p, 1);
      else {
        // Only the tracked finger gets this far, so lifting another one neither ends the press nor
        // frees the slot for a new finger.
        finger_down_ = false;
        eng.pointer_up(p, 1);
      }
      return true;
    }
    case SDL_KEYDOWN:
      // A held key repeats only where repeating means moving: a held Enter
      // would press the button it just put the ring on.
      if (e.key.repeat && !Repeats(e.key.keysym.sym)) return true;
      return key(e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0);
    case SDL_KEYUP:
      return key_up(e.key.keysym.sym);
    default:
      return false;
  }
}

bool Input::key(SDL_Keycode k, bool shift) {
  kit::KeyFocus& f = keys();
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      kit::BackKey();
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      activate(f);
      return true;
    case SDLK_TAB:
      cycle_focus(f, shift ? -1 : +1);
      return true;
    default:
      break;
  }
  const char* name = ScreenKeyName(k);
  if (!name) return false;
  // The result is dropped: a key with a screen name counts as game input even when neither the
  // screen nor a slider used it.
  screen_key(f, name);
  return true;
}

bool Input::key_up(SDL_Keycode k) {
  const char* name = ScreenKeyName(k);
  kit::KeyFocus& f = keys();
  if (!name || !f.on_key_up) return false;
  auto on_key_up = f.on_key_up;  // a copy: the handler may change the screen
  return on_key_up(name);
}

// The screen's handler comes first, so a screen that answers true to Left or Right keeps those
// keys from a ringed slider.
bool Input::screen_key(kit::KeyFocus& f, const char* name) {
  if (f.on_key) {
    auto on_key = f.on_key;  // a copy: the handler may close the screen that holds it
    if (on_key(name)) return true;
  }
  // A ringed slider steps with Left and Right.
  const bool left = std::strcmp(name, kit::keys::kLeft) == 0, right = std::strcmp(name, kit::keys::kRight) == 0;
  if (Slider* s = SliderOf(kit::RingOn(&f)); s && (left || right)) {
    kit::StepSlider(s, left ? -1 : +1);
    return true;
  }
  return false;
}

bool Input::wheel(Vec2 at, float notches) {
  if (notches == 0) return false;
  // Climbs from the node under the pointer towards the root. The nearest slider or list wins, so a
  // slider inside a list steps and the list stays still.
  for (Node* n = Engine::get().hit_test(at); n; n = n->parent()) {
    if (Slider* s = n->get<Slider>()) {
      // A slider moves one step per event, whatever the number of notches; a list scrolls in
      // proportion, two notches being 96 units.
      kit::StepSlider(s, notches > 0 ? 1 : -1);
      return true;
    }
    if (auto* list = n->get<kit::ScrollView>()) {
      list->scroll_by(-notches * kWheelStep);  // away from the user: the rows above come into view
      return true;
    }
  }
  return false;
}

void Input::activate(kit::KeyFocus& f) {
  Engine& eng = Engine::get();
  // A ring on something that can't be pressed doesn't end the search: Enter falls through to the
  // choices below.
  if (Node* ring = f.focused.get(); kit::Pressable(ring)) {
    eng.tap(ring);
    return;
  }
  if (f.on_key) {
    auto on_key = f.on_key;
    if (on_key(kit::keys::kEnter)) return;
  }
  if (Node* d = f.default_button.get(); kit::Pressable(d)) {
    eng.tap(d);
    return;
  }
  const std::vector<Node*> cycle = kit::FocusCycle(&f);
  Node* lone = nullptr;
  int pressable = 0;
  // The count runs on past the first find, because lone is used only if no second pressable node
  // turns up.
  for (Node* n : cycle)
    if (kit::Pressable(n) && ++pressable == 1) lone = n;
  if (pressable == 1) {
    eng.tap(lone);  // the only thing to press on the screen: no ring first
    return;
  }
  // Reached with no pressable node or several. Nothing is tapped, and the front node takes the
  // ring even if it isn't pressable itself.
  if (!cycle.empty()) f.focused = cycle.front();  // the first Enter shows where the ring is
}

void Input::cycle_focus(kit::KeyFocus& f, int dir) {
  const std::vector<Node*> cycle = kit::FocusCycle(&f);
  if (cycle.empty()) {
    f.focused = nullptr;
    return;
  }
  const int n = static_cast<int>(cycle.size());
  const Node* at_node = kit::RingOn(&f);
  // Stays -1 when there is no ring or its node has left the cycle; Tab then starts at the first
  // node and Shift+Tab at the last.
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (cycle[i] == at_node) at = i;
  // C++ keeps the sign in %, hence the added n. With four nodes, stepping back from 0 gives (-1 +
  // 4) % 4 = 3, and stepping on from 3 gives 0.
  f.focused = cycle[at < 0 ? (dir > 0 ? 0 : n - 1) : ((at + dir) % n + n) % n];
}

Node* Input::focus() const {
  return kit::RingOn(&keys());
}

void Input::draw_focus(Renderer& r, double) {
  Node* f = focus();
  if (!f) return;
  static SpritePtr ring;
  // The kept picture is compared with the registered one on each draw, so a replaced picture is
  // taken up at the next draw.
  if (!ring || ring != Resources::find("UI/", "focus")) ring = Resources::find("UI/", "focus");
  if (!ring) return;
  const Vec3 s = f->world_scale();
  // The ring reaches 5 units past the node on each side. A mirrored node has a negative scale, so
  // fabs keeps the size positive: 200 wide at scale -1 gives 210.
  const Vec2 size{f->size.x * std::fabs(s.x) + 10, f->size.y * std::fabs(s.y) + 10};
  r.draw_sprite(*ring, Centre(f), size, Color::white());
}

}  // namespace eng::desktop
