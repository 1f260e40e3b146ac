// Pointer and keyboard input; see input.h.
#include "desktop/input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/renderer.h"
#include "lobby/AlertUI.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "table/CardCell.h"

namespace eng::desktop {
namespace {

constexpr uint32_t kSecondDigitMs = 1200;
constexpr Vec2 kNowhere{0, -100000};  // a release here clicks nothing

Vec2 Centre(const Node* n) {
  const Vec3 w = n->world_position();
  return {w.x, w.y};
}

bool Shown(const Node* n) {
  if (!n->active_in_hierarchy() || !n->takes_pointer_in_hierarchy()) return false;
  const Vec3 s = n->world_scale();
  return std::fabs(s.x) > 0.01f && std::fabs(s.y) > 0.01f && n->effective_opacity() > 0.05f;
}

// The button a tap on n's centre would click.
Button* ButtonUnder(Vec2 p) {
  for (Node* n = Engine::get().hit_test(p); n; n = n->parent())
    if (Button* b = n->get<Button>()) return b;
  return nullptr;
}

bool Reachable(Node* n) {
  if (!n || !Shown(n)) return false;
  Button* b = n->get<Button>();
  return b && b->interactable && ButtonUnder(Centre(n)) == b;
}

Node* BidButton(int value) {
  Node* scene = Engine::get().scene();
  Node* layer = scene ? scene->find("Play/BidLayer") : nullptr;
  if (!layer || !layer->active_in_hierarchy() || layer->local_scale.x < 0.5f) return nullptr;
  Node* b = layer->find("BidPanel/Bid" + std::to_string(value));
  return Reachable(b) ? b : nullptr;
}

void CollectButtons(Node* n, std::vector<Node*>& out) {
  if (!n->active_self() || n->destroyed()) return;
  if (n->raycast && n->get<Button>() && !n->get<CardCell>() && Reachable(n)) out.push_back(n);
  for (size_t i = 0; i < n->child_count(); ++i) CollectButtons(n->child(i), out);
}

// On an alert, the button that declines (what the back key answers): the
// first Enter must not land on "Leave".
bool IsDecline(Node* b) {
  for (Node* n = b->parent(); n; n = n->parent())
    if (AlertUI* a = n->get<AlertUI>()) {
      for (int i = 0; i < AlertUI::kButtonCount; ++i)
        if (a->ButtonObjs[i] == b) {
          const std::string code = AlertUI::ButtonCode(i);
          return code == "no" || code == "gcancel";
        }
      return false;
    }
  return false;
}

bool IsCornerButton(const Node* n) {
  const std::string& nm = n->name();
  return nm == "BackBtn" || nm == "ScoreBtn" || nm == "SettingBtn";
}

bool Repeats(SDL_Keycode k) {
  return k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_UP || k == SDLK_DOWN || k == SDLK_TAB;
}

}  // namespace

Input::Input(std::function<Vec2(float, float)> to_canvas, std::function<Vec2()> window_size)
    : to_canvas_(std::move(to_canvas)), window_size_(std::move(window_size)) {}

bool Input::handle(const SDL_Event& e) {
  Engine& eng = Engine::get();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      focus_ = nullptr;
      eng.pointer_down(to_canvas_(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return false;
      eng.pointer_move(to_canvas_(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      eng.pointer_up(to_canvas_(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      if (e.type == SDL_FINGERDOWN) {
        if (finger_down_) return false;  // one finger plays; others are ignored
        finger_down_ = true;
        finger_ = f.fingerId;
        focus_ = nullptr;
      } else if (!finger_down_ || f.fingerId != finger_) {
        return false;
      }
      const Vec2 ws = window_size_();
      const Vec2 p = to_canvas_(f.x * ws.x, f.y * ws.y);
      if (e.type == SDL_FINGERDOWN) eng.pointer_down(p, 1);
      else if (e.type == SDL_FINGERMOTION) eng.pointer_move(p, 1);
      else {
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
    default:
      return false;
  }
}

bool Input::key(SDL_Keycode k, bool shift) {
  Engine& eng = Engine::get();
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      eng.back_key();
      return true;
    case SDLK_LEFT:
      move_raise(-1);
      return true;
    case SDLK_RIGHT:
      move_raise(+1);
      return true;
    case SDLK_HOME:
      move_raise(-13);
      return true;
    case SDLK_END:
      move_raise(+13);
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      activate();
      return true;
    case SDLK_UP:
      step_bid(+1);
      return true;
    case SDLK_DOWN:
      step_bid(-1);
      return true;
    case SDLK_TAB:
      cycle_focus(shift ? -1 : +1);
      return true;
    case SDLK_s: {
      Node* scene = eng.scene();
      Node* b = scene ? scene->find("Play/ScoreBtn") : nullptr;
      if (Reachable(b)) eng.tap(b);
      return true;
    }
    default:
      break;
  }
  int digit = -1;
  if (k >= SDLK_0 && k <= SDLK_9) digit = k - SDLK_0;
  else if (k >= SDLK_KP_1 && k <= SDLK_KP_9) digit = k - SDLK_KP_1 + 1;
  else if (k == SDLK_KP_0) digit = 0;
  if (digit < 0) return false;
  const uint32_t t = SDL_GetTicks();
  int value = digit;
  if (last_digit_ == 1 && digit <= 3 && t - last_digit_ms_ <= kSecondDigitMs) value = 10 + digit;
  last_digit_ = value == digit ? digit : -1;
  last_digit_ms_ = t;
  choose_bid(value);
  return true;
}

std::vector<Node*> Input::ReachableButtons() {
  std::vector<Node*> out;
  if (Node* scene = Engine::get().scene()) CollectButtons(scene, out);
  return out;
}

std::vector<Node*> Input::HandCards() {
  std::vector<Node*> out;
  Node* scene = Engine::get().scene();
  Node* hand = scene ? scene->find("Play/Hand") : nullptr;
  if (!hand || !hand->active_in_hierarchy()) return out;
  for (size_t i = 0; i < hand->child_count(); ++i) {
    Node* c = hand->child(i);
    if (c->active_self() && !c->destroyed() && c->get<CardCell>()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Node* a, Node* b) { return a->world_position().x < b->world_position().x; });
  return out;
}

int Input::RaisedCard(const std::vector<Node*>& cards) {
  for (size_t i = 0; i < cards.size(); ++i)
    if (CardCell* c = cards[i]->get<CardCell>(); c && c->isCardUp) return static_cast<int>(i);
  return -1;
}

void Input::move_raise(int dir) {
  std::vector<Node*> cards = HandCards();
  if (cards.empty()) return;
  focus_ = nullptr;
  const int n = static_cast<int>(cards.size());
  int i = RaisedCard(cards);
  int next = i < 0 ? (dir > 0 ? 0 : n - 1) : std::clamp(i + dir, 0, n - 1);
  if (next == i) return;
  // A press on the card is the pointer entering it; released nowhere, nothing clicks.
  Engine& eng = Engine::get();
  eng.pointer_down(Centre(cards[next]), kKeyPointer);
  eng.pointer_up(kNowhere, kKeyPointer);
}

void Input::activate() {
  Engine& eng = Engine::get();
  if (Node* f = focus()) {
    eng.tap(f);
    return;
  }
  std::vector<Node*> cards = HandCards();
  if (int i = RaisedCard(cards); i >= 0) {
    Node* card = cards[i];
    Weak<Node> w = card;
    eng.tap(card);  // two clicks at the same moment: the double click that plays it
    if (w) eng.tap(w.get());
    return;
  }
  const std::vector<Node*> buttons = ReachableButtons();
  for (Node* b : buttons)
    if (IsDecline(b)) {
      focus_ = b;
      return;
    }
  for (Node* b : buttons)
    if (!IsCornerButton(b)) {
      focus_ = b;
      return;
    }
}

void Input::choose_bid(int value) {
  if (Node* b = BidButton(value)) focus_ = b;
}

void Input::step_bid(int dir) {
  // Bids in order Nil, 1 .. 13; only those on offer.
  std::vector<std::pair<int, Node*>> offer;
  for (int v = 0; v <= 13; ++v)
    if (Node* b = BidButton(v)) offer.push_back({v, b});
  if (offer.empty()) return;
  int at = -1;
  for (size_t i = 0; i < offer.size(); ++i)
    if (offer[i].second == focus_.get()) at = static_cast<int>(i);
  int next = at < 0 ? (dir > 0 ? 0 : static_cast<int>(offer.size()) - 1)
                    : std::clamp(at + dir, 0, static_cast<int>(offer.size()) - 1);
  focus_ = offer[next].second;
}

void Input::cycle_focus(int dir) {
  std::vector<Node*> buttons = ReachableButtons();
  if (buttons.empty()) {
    focus_ = nullptr;
    return;
  }
  const int n = static_cast<int>(buttons.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (buttons[i] == focus_.get()) at = i;
  focus_ = buttons[at < 0 ? (dir > 0 ? 0 : n - 1) : ((at + dir) % n + n) % n];
}

Node* Input::focus() const {
  Node* f = focus_.get();
  return Reachable(f) ? f : nullptr;
}

void Input::draw_focus(Renderer& r, double) {
  Node* f = focus();
  if (!f) return;
  static SpritePtr ring;
  if (!ring || ring != Resources::find("UI/", "focus")) ring = Resources::find("UI/", "focus");
  if (!ring) return;
  const Vec3 s = f->world_scale();
  const Vec2 size{f->size.x * std::fabs(s.x) + 10, f->size.y * std::fabs(s.y) + 10};
  r.draw_sprite(*ring, Centre(f), size, Color::white());
}

}  // namespace eng::desktop
