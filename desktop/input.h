// Input: SDL mouse and touch become the engine's pointer events in canvas
// units (window point -> output pixel -> canvas, y up, origin in the middle);
// Escape and the Android back key are the back key; and the keyboard plays a
// whole table through the same pointer paths:
//
//   Left / Right     raise the previous / next card of the hand (a press on it: "enter")
//   Home / End       raise the first / last card
//   Enter / Space    press the focused button, else play the raised card (a double click)
//   0..9, Up / Down  choose a bid on the bid panel ("1" then "0".."3" within 1.2 s: 10..13;
//                    "0": Nil); Enter confirms
//   S                open the scorecard
//   Tab / Shift+Tab  cycle the focus through the screen's buttons
//   Escape, AC Back  the back key
//
// Synthetic mouse events that SDL makes from touches are dropped: the
// touch itself is the pointer (one finger at a time).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/node.h"
#include "platform/types.h"

namespace eng::desktop {

class Renderer;

class Input {
 public:
  // to_canvas maps a window point (SDL event coordinates) to canvas units;
  // window_size gives the window's size in points (for touch, which is 0..1).
  Input(std::function<Vec2(float x, float y)> to_canvas, std::function<Vec2()> window_size);

  // Handles one event; true when it was pointer or game-key input.
  bool handle(const SDL_Event& e);
  bool key(SDL_Keycode k, bool shift = false);

  // The button the keyboard would press, if it is still on screen.
  Node* focus() const;
  // Draws a ring around the focused button (an overlay of the renderer).
  void draw_focus(Renderer& r, double now);

  // Buttons reachable by the pointer now, in tree order (Tab's cycle).
  static std::vector<Node*> ReachableButtons();
  // The hand's cards on screen, left to right, and the raised one (-1: none).
  static std::vector<Node*> HandCards();
  static int RaisedCard(const std::vector<Node*>& cards);

  static constexpr int kKeyPointer = 7;  // pointer id of key presses

 private:
  void move_raise(int dir);
  void activate();
  void choose_bid(int value);
  void step_bid(int dir);
  void cycle_focus(int dir);

  std::function<Vec2(float, float)> to_canvas_;
  std::function<Vec2()> window_size_;
  Weak<Node> focus_;
  SDL_FingerID finger_ = 0;
  bool finger_down_ = false;
  int last_digit_ = -1;
  uint32_t last_digit_ms_ = 0;
};

}  // namespace eng::desktop
