// Keyboard play, declared by each screen: a KeyFocus on a screen's (or a
// popup's) root lists the buttons in focus order, names the default button
// (what Enter presses before the ring was moved) and the back action. The
// front end asks the topmost active KeyFocus of the scene (the last in tree
// order) and knows no node name of any screen.
//
// Rules the front end applies: Tab and Shift+Tab cycle the order (buttons
// that are off, hidden or covered are passed over); Enter presses the
// focused button, or the default one, or the only pressable button; the
// back key goes to back (when set) before the engine's OnBackKey chain.
#pragma once
#include <functional>
#include <vector>

#include "platform/components.h"
#include "platform/node.h"

namespace kit {

class KeyFocus : public eng::Component {
 public:
  // Buttons in focus order; empty: every reachable button under this node, in tree order.
  std::vector<eng::Weak<eng::Node>> order;
  // Where the ring starts (and what a first Enter presses); null: the first in order.
  eng::Weak<eng::Node> default_button;
  // The back key here; empty: the engine's back-key chain.
  std::function<void()> back;
  // Keys a screen takes for itself (a bid's digits, a card's arrows): true when handled.
  // key is a small set of names: "left", "right", "up", "down", "home", "end", "digit0".."digit9", "s".
  std::function<bool(const char* key)> on_key;
};

// The KeyFocus the keyboard talks to now: the last active one in tree order
// under the scene (popups are made after their screen, so they win); null
// when the scene declares none.
KeyFocus* ActiveKeyFocus();

}  // namespace kit
