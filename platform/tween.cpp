// Tweens: the 33 eases and the running set. A tween's progress is
// (now - (created + delay)) / time, read from the clock, so a frame jump lands
// on the right value. The start value is read from the target when the delay
// ends (at creation when there is none). Running tweens sit in one vector;
// tweens added while it is being stepped wait in `incoming` until the step ends.
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine.h"

namespace eng {

namespace {

constexpr double kPi = 3.14159265358979323846;

double p3(double x) {
  return x * x * x;
}
double p4(double x) {
  return x * x * x * x;
}
double p5(double x) {
  return x * x * x * x * x;
}

double out_bounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Fraction of the way from start to end at t in 0..1 (may overshoot).
double curve(Ease e, double t) {
  constexpr double kBack = 1.70158;
  switch (e) {
    case Ease::easeInQuad:
      return t * t;
    case Ease::easeOutQuad:
      return t * (2 - t);
    case Ease::easeInOutQuad:
      return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::easeInCubic:
      return t * t * t;
    case Ease::easeOutCubic:
      return 1 - p3(1 - t);
    case Ease::easeInOutCubic:
      return t < 0.5 ? 4 * t * t * t : 1 - 4 * p3(1 - t);
    case Ease::easeInQuart:
      return p4(t);
    case Ease::easeOutQuart:
      return 1 - p4(1 - t);
    case Ease::easeInOutQuart:
      return t < 0.5 ? 8 * p4(t) : 1 - 8 * p4(1 - t);
    case Ease::easeInQuint:
      return p5(t);
    case Ease::easeOutQuint:
      return 1 - p5(1 - t);
    case Ease::easeInOutQuint:
      return t < 0.5 ? 16 * p5(t) : 1 - 16 * p5(1 - t);
    case Ease::easeInSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::easeOutSine:
      return std::sin(t * kPi / 2);
    case Ease::easeInOutSine:
      return (1 - std::cos(kPi * t)) / 2;
    case Ease::easeInExpo:
      return t <= 0 ? 0 : std::exp2(10 * (t - 1));
    case Ease::easeOutExpo:
      return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::easeInOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5 ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    case Ease::easeInCirc:
      return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case Ease::easeOutCirc:
      return std::sqrt(std::max(0.0, 1 - (t - 1) * (t - 1)));
    case Ease::easeInOutCirc:
      return t < 0.5 ? (1 - std::sqrt(std::max(0.0, 1 - 4 * t * t))) / 2
                     : (1 + std::sqrt(std::max(0.0, 1 - (2 - 2 * t) * (2 - 2 * t)))) / 2;
    case Ease::linear:
      return t;
    case Ease::spring:
      // A damped overshoot that settles on the end.
      return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) * (1 + 1.2 * (1 - t));
    case Ease::easeInBounce:
      return 1 - out_bounce(1 - t);
    case Ease::easeOutBounce:
      return out_bounce(t);
    case Ease::easeInOutBounce:
      return t < 0.5 ? (1 - out_bounce(1 - 2 * t)) / 2 : (1 + out_bounce(2 * t - 1)) / 2;
    case Ease::easeInBack:
      return t * t * ((kBack + 1) * t - kBack);
    case Ease::easeOutBack: {
      const double u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::easeInOutBack: {
      constexpr double s = kBack * 1.525;
      if (t < 0.5) {
        const double u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
      }
      const double u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::easeInElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      constexpr double p = 0.3, s = p / 4;
      return -std::exp2(10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / p);
    }
    case Ease::easeOutElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      constexpr double p = 0.3, s = p / 4;
      return std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
    }
    case Ease::easeInOutElastic: {
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      constexpr double p = 0.45, s = p / 4;
      const double u = 2 * t - 1;
      if (u < 0) return -0.5 * std::exp2(10 * u) * std::sin((u - s) * 2 * kPi / p);
      return 0.5 * std::exp2(-10 * u) * std::sin((u - s) * 2 * kPi / p) + 1;
    }
    case Ease::punch:
      // A decaying shake of amplitude (end - start) around start, back at start at both ends.
      if (t <= 0 || t >= 1) return 0;
      return std::exp2(-10 * t) * std::sin(t * 2 * kPi / 0.3);
  }
  return t;
}

enum class Kind : uint8_t { Scale, Move, Value };

struct Tween {
  Tween(Kind k, Node* t) : kind(k), target(t) {}

  Kind kind;
  // No liveness token: destroying a node stops its tweens at once (see
  // Node::mark_destroyed), so a running tween's target is never freed.
  Node* target = nullptr;
  bool begun = false;  // start value read
  bool dead = false;
  // Which axes a move drives (a scale drives all three).
  bool ax = true, ay = true, az = true;
  bool islocal = false;
  Vec3 to;
  float vfrom = 0, vto = 0;
  Vec3 from;         // the start value, read when the delay ends
  double start = 0;  // clock time the motion begins (creation + delay)
  double time = 1;
  Ease ease = Ease::easeOutExpo;
  // Most tweens have no callback; those that do keep them apart, so the
  // running list moves small records when finished tweens leave it.
  struct Hooks {
    std::function<void(float)> onupdate;
    std::function<void()> oncomplete;
  };
  std::unique_ptr<Hooks> hooks;

  double end() const { return start + std::max(0.0, time); }

  bool target_gone() const { return target && target->destroyed(); }

  Vec3 read() const {
    if (kind == Kind::Scale) return target->local_scale;
    return islocal ? target->local_position : target->world_position();
  }

  void write(const Vec3& v) const {
    if (kind == Kind::Scale) {  // a scale drives every axis
      target->local_scale = v;
      return;
    }
    auto drive = [this, &v](Vec3& p) {
      if (ax) p.x = v.x;
      if (ay) p.y = v.y;
      if (az) p.z = v.z;
    };
    if (islocal) {
      drive(target->local_position);
      return;
    }
    Vec3 p = target->world_position();
    drive(p);
    target->set_world_position(p);
  }

  void begin() {
    begun = true;
    if (kind != Kind::Value) from = read();
  }

  // Sets the value for fraction t (0..1 of the time); returns the ValueTo value.
  // The curve is read once for all three components.
  float apply(double t) {
    if (t >= 1 && ease != Ease::punch) {  // the exact end, whatever rounding the curve has
      if (kind == Kind::Value) return vto;
      write(to);
      return 0;
    }
    const double f = curve(ease, t);
    auto lerp = [f](float a, float b) { return static_cast<float>(a + (static_cast<double>(b) - a) * f); };
    if (kind == Kind::Value) return lerp(vfrom, vto);
    write({lerp(from.x, to.x), lerp(from.y, to.y), lerp(from.z, to.z)});
    return 0;
  }
};

}  // namespace

float ease_value(Ease e, float start, float end, float t) {
  if (e != Ease::punch) {
    // Exact ends, whatever rounding the curve has.
    if (t <= 0) return start;
    if (t >= 1) return end;
  }
  t = std::clamp(t, 0.f, 1.f);
  const int i = static_cast<int>(e);
  if (i < 0 || i >= kEaseCount) e = Ease::easeOutExpo;
  return static_cast<float>(start + (static_cast<double>(end) - start) * curve(e, t));
}

struct Tweens::Impl {
  std::vector<Tween> list;
  std::vector<Tween> incoming;   // added while the list is being stepped
  std::vector<size_t> finished;  // of the step under way
  size_t live = 0;               // tweens in either list not yet dead
  bool updating = false;

  void kill(Tween& t) {
    if (t.dead) return;
    t.dead = true;
    --live;
  }

  // Seconds given as float (0.1f is 0.100000001...): read them to the microsecond so a
  // 0.1 s tween ends on frame 6, as 0.1 s of frames does.
  static double seconds(float s) {
    if (!(s > 0)) return 0.0;
    return std::round(static_cast<double>(s) * 1e6) / 1e6;
  }

  Tween& make(Kind kind, Node* target) {
    ++live;
    return (updating ? incoming : list).emplace_back(kind, target);
  }

  void add(Tween& t, TweenArgs& a, double now) {
    if ((t.kind == Kind::Value && a.onupdate) || a.oncomplete) {
      t.hooks = std::make_unique<Tween::Hooks>();
      if (t.kind == Kind::Value) t.hooks->onupdate = std::move(a.onupdate);
      t.hooks->oncomplete = std::move(a.oncomplete);
    }
    t.time = a.time ? seconds(*a.time) : 1.0;
    t.start = now + seconds(a.delay);
    t.ease = a.easetype.value_or(Ease::easeOutExpo);
    if (static_cast<int>(t.ease) < 0 || static_cast<int>(t.ease) >= kEaseCount) t.ease = Ease::easeOutExpo;
    if (a.delay <= 0) t.begin();
  }

  // Once no step walks the list: new tweens join it, and dead ones leave it
  // once they are half of it (every walk skips them), so a tween is moved a
  // few times at most rather than at every frame where one ends.
  void compact() {
    for (Tween& t : incoming)
      if (!t.dead) list.push_back(std::move(t));
    incoming.clear();
    const size_t dead = list.size() - live;
    if (dead > 0 && dead * 2 >= list.size()) std::erase_if(list, [](const Tween& t) { return t.dead; });
  }

  template <class F>
  void each_live(F&& f) const {
    for (const auto* v : {&list, &incoming})
      for (const Tween& t : *v)
        if (!t.dead) f(t);
  }
};

Tweens::Impl& Tweens::make_impl() {
  impl_ = std::make_shared<Impl>();
  return *impl_;
}

void Tweens::add_scale(Node* target, TweenArgs&& args, double now) {
  if (!target || target->destroyed()) return;
  Impl& m = impl();
  Tween& t = m.make(Kind::Scale, target);
  t.to = args.scale.value_or(target->local_scale);
  m.add(t, args, now);
}

void Tweens::add_move(Node* target, TweenArgs&& args, double now) {
  if (!target || target->destroyed()) return;
  Impl& m = impl();
  Tween& t = m.make(Kind::Move, target);
  t.islocal = args.islocal;
  if (args.position) {
    t.to = *args.position;
  } else {
    // One axis (or both x and y): only those axes move.
    t.ax = args.x.has_value();
    t.ay = args.y.has_value();
    t.az = false;
    t.to = {args.x.value_or(0), args.y.value_or(0), 0};
  }
  m.add(t, args, now);
}

void Tweens::add_value(Node* target, TweenArgs&& args, double now) {
  if (target && target->destroyed()) return;
  Impl& m = impl();
  Tween& t = m.make(Kind::Value, target);
  t.vfrom = args.from;
  t.vto = args.to;
  m.add(t, args, now);
}

void Tweens::stop(const Node* target) {
  if (!impl_) return;
  Impl& m = *impl_;
  for (auto* v : {&m.list, &m.incoming})
    for (Tween& t : *v)
      if (t.target == target) m.kill(t);
  if (!m.updating) m.compact();
}

bool Tweens::any_for(const Node* target) const {
  if (!impl_) return false;
  bool any = false;
  impl_->each_live([&](const Tween& t) { any |= t.target == target; });
  return any;
}

void Tweens::update(double now) {
  if (!impl_) return;
  Impl& m = *impl_;
  if (m.updating) return;  // a callback asking for a nested update: the outer one covers it
  m.updating = true;
  // Ends the step even when a callback throws, so later tweens are not parked for ever.
  struct Done {
    Impl& m;
    ~Done() {
      m.updating = false;
      m.compact();
    }
  } done_guard{m};
  // The list does not grow while it is stepped (callbacks add to `incoming`).
  std::vector<size_t>& finished = m.finished;
  finished.clear();
  const double now_late = now + 1e-9;  // within a tick of a time counts as at it
  for (size_t i = 0; i < m.list.size(); ++i) {
    Tween& t = m.list[i];
    // Dead covers a destroyed target too: destroying a node stops its tweens.
    if (t.dead || now_late < t.start) continue;
    if (!t.begun) t.begin();
    const bool ends = now_late >= t.end() || (now - t.start) / t.time >= 1.0;
    const float v = t.apply(ends ? 1.0 : std::max((now - t.start) / t.time, 0.0));
    if (t.hooks && t.hooks->onupdate) {
      t.hooks->onupdate(v);  // may stop or destroy anything, this tween included
      if (m.list[i].dead) continue;
    }
    if (ends) finished.push_back(i);
  }
  // Completions after every value of this frame is set; each at most once.
  for (size_t i : finished) {
    Tween& t = m.list[i];
    if (t.dead) continue;  // stopped, or its node destroyed, by an earlier callback
    m.kill(t);
    if (t.target_gone() || !t.hooks) continue;
    std::function<void()> done = std::move(t.hooks->oncomplete);
    if (done) done();
  }
}

size_t Tweens::running() const {
  return impl_ ? impl_->live : 0;
}

double Tweens::next_stop() const {
  if (!impl_) return INFINITY;
  double e = INFINITY;
  impl_->each_live([&](const Tween& t) { e = std::min(e, t.begun ? t.end() : t.start); });
  return e;
}

double Tweens::next_end() const {
  if (!impl_) return INFINITY;
  double e = INFINITY;
  impl_->each_live([&](const Tween& t) { e = std::min(e, t.end()); });
  return e;
}

void Tweens::clear() {
  if (!impl_) return;
  for (auto* v : {&impl_->list, &impl_->incoming})
    for (Tween& t : *v) impl_->kill(t);
  if (!impl_->updating) impl_->compact();
}

void TweenService::ScaleTo(Node* target, TweenArgs&& args) {
  Engine& e = Engine::get();
  e.tweens().add_scale(target, std::move(args), e.now());
}

void TweenService::MoveTo(Node* target, TweenArgs&& args) {
  Engine& e = Engine::get();
  e.tweens().add_move(target, std::move(args), e.now());
}

void TweenService::ValueTo(Node* target, TweenArgs&& args) {
  Engine& e = Engine::get();
  e.tweens().add_value(target, std::move(args), e.now());
}

void TweenService::Stop(Node* target) {
  Engine::get().tweens().stop(target);
}

bool TweenService::IsTweening(const Node* target) {
  return Engine::get().tweens().any_for(target);
}

}  // namespace eng
