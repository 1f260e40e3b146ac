// Animation of values, bound to a target node: scale to, move to, value to,
// stop. Progress is read from the clock, so a frame jump lands on the right
// value. Without an ease the curve is easeOutExpo; without a time, 1.0 s.
// Tweens of a destroyed node end silently; a completion runs exactly once.
#pragma once
#include <functional>
#include <optional>

#include "platform/node.h"
#include "platform/types.h"

namespace eng {

enum class Ease : int {
  easeInQuad = 0, easeOutQuad, easeInOutQuad, easeInCubic, easeOutCubic, easeInOutCubic,
  easeInQuart, easeOutQuart, easeInOutQuart, easeInQuint, easeOutQuint, easeInOutQuint,
  easeInSine, easeOutSine, easeInOutSine, easeInExpo, easeOutExpo, easeInOutExpo,
  easeInCirc, easeOutCirc, easeInOutCirc, linear, spring, easeInBounce, easeOutBounce,
  easeInOutBounce, easeInBack, easeOutBack, easeInOutBack, easeInElastic, easeOutElastic,
  easeInOutElastic, punch
};
inline constexpr int kEaseCount = 33;

// The curve from start to end at t in 0..1 (punch is a shake around start).
float ease_value(Ease e, float start, float end, float t);

struct TweenArgs {
  std::optional<Vec3> scale;     // scale to
  std::optional<Vec3> position;  // move to
  std::optional<float> x, y;     // move one axis
  bool islocal = false;
  float from = 0, to = 0;        // value to
  std::optional<float> time;     // seconds; 1.0 when absent
  float delay = 0;               // seconds
  std::optional<Ease> easetype;  // easeOutExpo when absent
  std::function<void(float)> onupdate;
  std::function<void()> oncomplete;
};

class TweenService {
 public:
  // Arguments built for the call are taken over; kept ones are copied.
  static void ScaleTo(Node* target, TweenArgs&& args);
  static void MoveTo(Node* target, TweenArgs&& args);
  static void ValueTo(Node* target, TweenArgs&& args);
  static void ScaleTo(Node* target, const TweenArgs& args) { ScaleTo(target, TweenArgs(args)); }
  static void MoveTo(Node* target, const TweenArgs& args) { MoveTo(target, TweenArgs(args)); }
  static void ValueTo(Node* target, const TweenArgs& args) { ValueTo(target, TweenArgs(args)); }
  static void Stop(Node* target);
  static bool IsTweening(const Node* target);
};

// Engine side: the set of running tweens.
class Tweens {
 public:
  void add_scale(Node* target, TweenArgs&& args, double now);
  void add_move(Node* target, TweenArgs&& args, double now);
  void add_value(Node* target, TweenArgs&& args, double now);
  void stop(const Node* target);
  bool any_for(const Node* target) const;
  // Step every tween to the clock time now; completions run after the values are set.
  void update(double now);
  size_t running() const;
  // Earliest time a running tween ends, or +infinity.
  double next_end() const;
  // Earliest time a frame must run for the tweens: an end, or the end of a
  // delay (the start value is read on that frame).
  double next_stop() const;
  void clear();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
  Impl& impl() { return impl_ ? *impl_ : make_impl(); }
  Impl& make_impl();
};

}  // namespace eng
