// Input: SDL mouse and touch become the engine's pointer events in canvas
// units (window point -> output pixel -> canvas, y up, origin in the middle);
// Escape and the Android back key are the back key; the keyboard goes to the
// key focus the screen on top declares (kit/KeyFocus.h):
//
//   Tab / Shift+Tab  cycle the ring through the screen's buttons and sliders
//   Enter / Space    press the ringed button, else the screen's own Enter,
//                    else its default button, else a lone pressable button
//   Escape, AC Back  the screen's back action, else the engine's back key
//   arrows, Home, End, 0..9, S, L   the screen's own keys (and their
//                    releases); Left / Right then step a ringed slider
//   mouse wheel      moves the slider or the scrolling list under the pointer
//
// Synthetic mouse events that SDL makes from touches are dropped: the
// touch itself is the pointer (one finger at a time). This file knows no
// node of any screen.
#pragma once
#include <functional>

#include <SDL.h>

#include "kit/KeyFocus.h"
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
  // A screen key let go (the last trick shows while L is held).
  bool key_up(SDL_Keycode k);

  // The node the ring is on, if it is still on screen.
  Node* focus() const;
  // Draws a ring around the focused node (an overlay of the renderer).
  void draw_focus(Renderer& r, double now);

  static constexpr float kWheelStep = 48;  // canvas units a notch scrolls a list

 private:
  // The screen's key focus, or this front end's own for a scene that declares none.
  kit::KeyFocus& keys() const;
  void activate(kit::KeyFocus& f);
  void cycle_focus(kit::KeyFocus& f, int dir);
  bool screen_key(kit::KeyFocus& f, const char* name);
  bool wheel(Vec2 at, float notches);
  void pointer_pressed();

  std::function<Vec2(float, float)> to_canvas_;
  std::function<Vec2()> window_size_;
  mutable kit::KeyFocus own_;
  SDL_FingerID finger_ = 0;
  bool finger_down_ = false;
};

}  // namespace eng::desktop
