// Keyboard play, declared by each screen: a KeyFocus on a screen's (or a
// popup's) root lists the buttons in focus order, names the default button
// (what Enter presses before the ring was moved) and the back action. The
// front end asks the topmost active KeyFocus of the scene (the last in tree
// order) and knows no node name of any screen.
//
// Rules the front end applies:
// - Tab and Shift+Tab cycle the order (buttons and sliders that are off,
//   hidden or covered are passed over); with no order, every reachable
//   button and slider under the KeyFocus's node, in tree order.
// - Enter and Space press the focused button; else on_key("enter") (a
//   screen's own Enter: the table plays its raised card); else the default
//   button; else, where exactly one pressable button shows, that one. With
//   none of these the first Enter only puts the ring on the first in order.
// - The back key goes to back when set, else to the engine's OnBackKey
//   chain (BackKey() below; the headless runner's "key back" too).
// - Arrows, Home, End, digits, S and L go to on_key first; a focused slider
//   then takes Left and Right (one step), and the mouse wheel moves the
//   slider or the scrolling list under the pointer. Their releases go to
//   on_key_up.
// The ring is drawn on the focused node, or on the default button until
// the ring is moved.
#pragma once
#include <functional>
#include <vector>

#include "platform/components.h"
#include "platform/node.h"

namespace kit {

class KeyFocus final : public eng::Component {
 public:
  // Buttons (and sliders) in focus order; empty: every reachable one under this node, in tree order.
  std::vector<eng::Weak<eng::Node>> order;
  // Where the ring starts (and what a first Enter presses); null: nowhere until Tab or Enter.
  eng::Weak<eng::Node> default_button;
  // The back key here; empty: the engine's back-key chain.
  std::function<void()> back;
  // Keys a screen takes for itself (a bid's digits, a card's arrows): true when handled.
  // key is one of the names in keys below.
  std::function<bool(const char* key)> on_key;
  // The same keys let go (a view shown while a key is held): true when handled.
  std::function<bool(const char* key)> on_key_up;
  // Where the ring is: set by Tab, by a screen's own keys (a typed bid) and
  // cleared by a press of the pointer; null: on the default button.
  eng::Weak<eng::Node> focused;
};

// The names on_key hears.
namespace keys {
inline constexpr char kLeft[] = "left", kRight[] = "right", kUp[] = "up", kDown[] = "down";
inline constexpr char kHome[] = "home", kEnd[] = "end", kEnter[] = "enter", kScore[] = "s";
inline constexpr char kLastTrick[] = "l";
// "digit0" .. "digit9"; -1 for any other name.
int Digit(const char* key);
const char* DigitName(int d);
}  // namespace keys

// The KeyFocus the keyboard talks to now: the last one in tree order under
// the engine's root (the scene, then the layers kept above it) whose node is
// active, takes the pointer and is not scaled to nothing (popups are made
// after their screen, so they win); null when none is declared.
KeyFocus* ActiveKeyFocus();

// A tap on the node's centre would press its Button now: shown (active,
// taking the pointer, not scaled to nothing, not faded out), interactable,
// and not covered by anything above it.
bool Pressable(eng::Node* n);
// Pressable, or a slider whose track a tap on its centre would reach.
bool Focusable(eng::Node* n);
// What Tab cycles through on f's screen (f null: the whole scene's).
std::vector<eng::Node*> FocusCycle(const KeyFocus* f);
// Where the ring is: the focused node, else the default button, when focusable.
eng::Node* RingOn(const KeyFocus* f);
// The back key: the active KeyFocus's back when set, else the engine's chain.
void BackKey();

}  // namespace kit
