// Finding the key focus a screen declared, and what the pointer can reach;
// see KeyFocus.h.
#include "kit/KeyFocus.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

#include "platform/engine.h"

namespace kit {
namespace {

// A subtree the keyboard cannot be talking to: off, shut to the pointer or
// scaled to nothing (a hidden layer).
bool Shut(const eng::Node* n) {
  return !n->active_self() || n->destroyed() || !n->blocks_pointer || n->local_scale.x == 0 ||
         n->local_scale.y == 0;
}

// By the exact type, without a cast: the window asks for the ring on every
// pass of its loop, and the walk passes every component of the screen.
KeyFocus* Own(const eng::Node* n) {
  for (auto& c : n->components())
    if (typeid(*c) == typeid(KeyFocus)) return static_cast<KeyFocus*>(c.get());
  return nullptr;
}

void Last(eng::Node* n, KeyFocus*& found) {
  if (Shut(n)) return;
  if (KeyFocus* f = Own(n)) found = f;
  for (size_t i = 0; i < n->child_count(); ++i) Last(n->child(i), found);
}

bool Shown(const eng::Node* n) {
  if (!n->active_in_hierarchy() || !n->takes_pointer_in_hierarchy()) return false;
  const eng::Vec3 s = n->world_scale();
  return std::fabs(s.x) > 0.01f && std::fabs(s.y) > 0.01f && n->effective_opacity() > 0.05f;
}

// The node a tap on n's centre hits, if it is n or under n.
bool HitsWithin(eng::Node* n) {
  const eng::Vec3 c = n->world_position();
  for (eng::Node* h = eng::Engine::get().hit_test({c.x, c.y}); h; h = h->parent())
    if (h == n) return true;
  return false;
}

void Collect(eng::Node* n, std::vector<eng::Node*>& out) {
  if (!n->active_self() || n->destroyed()) return;
  if (Focusable(n)) out.push_back(n);
  for (size_t i = 0; i < n->child_count(); ++i) Collect(n->child(i), out);
}

}  // namespace

namespace keys {

int Digit(const char* key) {
  return key && std::strncmp(key, "digit", 5) == 0 && key[5] >= '0' && key[5] <= '9' && key[6] == 0 ? key[5] - '0'
                                                                                                    : -1;
}

const char* DigitName(int d) {
  static constexpr const char* kNames[] = {"digit0", "digit1", "digit2", "digit3", "digit4",
                                           "digit5", "digit6", "digit7", "digit8", "digit9"};
  return d >= 0 && d <= 9 ? kNames[d] : "";
}

}  // namespace keys

KeyFocus* ActiveKeyFocus() {
  // From the root: the layers kept above the scene (the house adverts) come after it.
  KeyFocus* found = nullptr;
  if (eng::Node* root = eng::Engine::get().root()) Last(root, found);
  return found;
}

bool Pressable(eng::Node* n) {
  if (!n || !Shown(n)) return false;
  eng::Button* b = n->get<eng::Button>();
  if (!b || !b->interactable) return false;
  // The button a tap would click is the first up from the node hit.
  const eng::Vec3 c = n->world_position();
  for (eng::Node* h = eng::Engine::get().hit_test({c.x, c.y}); h; h = h->parent())
    if (eng::Button* hb = h->get<eng::Button>()) return hb == b;
  return false;
}

bool Focusable(eng::Node* n) {
  if (!n) return false;
  if (n->get<eng::Slider>()) return Shown(n) && HitsWithin(n);
  return Pressable(n);
}

std::vector<eng::Node*> FocusCycle(const KeyFocus* f) {
  std::vector<eng::Node*> out;
  if (f && !f->order.empty()) {
    for (const auto& w : f->order)
      if (Focusable(w.get())) out.push_back(w.get());
    return out;
  }
  eng::Node* root = f && f->node() ? f->node() : eng::Engine::get().scene();
  if (root) Collect(root, out);
  return out;
}

eng::Node* RingOn(const KeyFocus* f) {
  if (!f) return nullptr;
  if (eng::Node* n = f->focused.get(); Focusable(n)) return n;
  if (eng::Node* n = f->default_button.get(); Focusable(n)) return n;
  return nullptr;
}

void BackKey() {
  KeyFocus* f = ActiveKeyFocus();
  if (f && f->back) {
    auto back = f->back;  // a copy: it may close the screen that holds it
    back();
    return;
  }
  eng::Engine::get().back_key();
}

}  // namespace kit
