// Tweens: the 33 eases and the running set. A tween's progress is
// (now - (created + delay)) / time, read from the clock, so a frame jump lands
// on the right value. The start value is read from the target when the delay
// ends (at creation when there is none). Running tweens sit in one vector;
// tweens added while it is being stepped wait in `incoming` until the step ends.
#include "platform/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <type_traits>
#include <vector>

#include "platform/engine.h"
#include "platform/engine_internal.h"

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

// Curve points already read, per thread, by ease and exact t. A card's move and
// its scale mostly start together and last as long, and the deal's flyers leave
// a few frames apart on the same flight, so the same points come up again.
// An unused point reads as linear at t = 0, which is right: no flag needed.
struct CurvePoint {
  uint64_t t_bits = 0;
  double f = 0;
  Ease ease = Ease::linear;
};
// 1024 points, 24 KB a thread: the same flights come back deal after deal,
// and 64 kept pushing each other out.
constexpr int kCurvePointBits = 10;
thread_local CurvePoint t_curve_points[size_t{1} << kCurvePointBits];

double curve_once(Ease e, double t) {
  const auto bits = std::bit_cast<uint64_t>(t);
  const uint64_t h = (bits + static_cast<uint64_t>(e)) * 0x9E3779B97F4A7C15ull;
  CurvePoint& m = t_curve_points[h >> (64 - kCurvePointBits)];
  if (m.ease == e && m.t_bits == bits) return m.f;
  m = {bits, curve(e, t), e};
  return m.f;
}

enum class Kind : uint8_t { Scale, Move, Value };

struct Tween {
  // Every member has its initialiser: a new tween is built member by member,
  // not zeroed whole first (value-initialising the plain struct did that).
  Tween(Kind k, Node* t) noexcept : kind(k), target(t) {}

  Kind kind;
  // No liveness token: destroying a node stops its tweens at once (see
  // Node::mark_destroyed), so a running tween's target is never freed.
  Node* target = nullptr;
  bool has_target = false;
  bool begun = false;  // start value read
  bool dead = false;
  // Nothing hangs on its end: no callbacks, and nothing the pointer can reach
  // moves with it. A headless jump need not stop on that end (see settle).
  bool lazy = false;
  // Which axes a move drives (a scale drives all three).
  bool ax = true, ay = true, az = true;
  bool islocal = false;
  bool has_onupdate = false;
  // 1 + its place in the callback store, or 0 with no callback: the records
  // stay plain, cheap to build and to move when finished ones are dropped.
  uint32_t hooks = 0;
  Vec3 to;
  float vfrom = 0, vto = 0;
  // The start value per axis and to - start (for a value: vfrom and vto - vfrom),
  // in double as each step's lerp takes them, worked out once when the start
  // is known instead of at every frame.
  double base[3] = {0, 0, 0};
  double span[3] = {0, 0, 0};
  double start = 0;  // clock time the motion begins (creation + delay)
  double time = 1;
  double end_at = 1;  // start + time (at least start), set with them
  Ease ease = Ease::easeOutExpo;

  double end() const { return end_at; }

  bool target_gone() const { return has_target && target->destroyed(); }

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
    if (kind == Kind::Value) {
      base[0] = vfrom;
      span[0] = static_cast<double>(vto) - base[0];
      return;
    }
    const Vec3 from = read();
    base[0] = from.x;
    base[1] = from.y;
    base[2] = from.z;
    span[0] = static_cast<double>(to.x) - base[0];
    span[1] = static_cast<double>(to.y) - base[1];
    span[2] = static_cast<double>(to.z) - base[2];
  }

  // Sets the value for fraction t (0..1 of the time, already clamped by every
  // caller); returns the ValueTo value. The curve is read once for all three components.
  float apply(double t) {
    if (t >= 1 && ease != Ease::punch) {  // the exact end, whatever rounding the curve has
      if (kind == Kind::Value) return vto;
      write(to);
      return 0;
    }
    const double f = curve_once(ease, t);
    auto at = [this, f](int i) { return static_cast<float>(base[i] + span[i] * f); };
    if (kind == Kind::Value) return at(0);
    write({at(0), at(1), at(2)});
    return 0;
  }
};

static_assert(std::is_trivially_copyable_v<Tween>);

// The node or something under it may take a touch now or once shown: a
// driver waiting for it to come to rest polls at the frames where tweens end.
bool reaches_pointer(const Node* n) {
  for (const Node* p = n; p; p = p->parent())
    if (!p->blocks_pointer) return false;
  auto any_hit = [](auto& self, const Node* x) -> bool {
    if (!x->blocks_pointer) return false;
    if (x->raycast) return true;
    for (size_t i = 0; i < x->child_count(); ++i)
      if (self(self, x->child(i))) return true;
    return false;
  };
  return any_hit(any_hit, n);
}

// The frame (of 60 a second) on which a tween ending at `end` ends: the first
// whose time is within 1e-9 s of it or past.
uint64_t end_frame(double end) {
  if (end <= 0) return 0;
  // Any first guess lands on the same frame (frame times only grow); this
  // one is a truncation, cheaper than std::ceil.
  auto f = static_cast<uint64_t>(end / kFrameSeconds);
  while (f > 0 && static_cast<double>(f - 1) * kFrameSeconds + 1e-9 >= end) --f;
  while (static_cast<double>(f) * kFrameSeconds + 1e-9 < end) ++f;
  return f;
}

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
  struct Hooks {
    std::function<void(float)> onupdate;
    std::function<void()> oncomplete;
  };
  std::vector<Tween> list;
  std::vector<Tween> incoming;
  std::vector<size_t> finished;                       // reused each update
  std::vector<std::pair<uint64_t, size_t>> settling;  // reused by settle: end frame, index
  // A deque: a callback running from it may add more.
  std::deque<Hooks> hooks;
  std::vector<uint32_t> free_hooks;
  // Earliest end of a lazy tween as next_stop() last saw it; void once the set changes.
  double lazy_end = 0;
  bool lazy_end_known = false;
  bool updating = false;
  size_t live = 0;  // tweens not yet dead
  // Counts what next_stop() depends on changing: a tween made, killed or begun.
  uint64_t changes = 0;
  // next_stop()'s answer as the last update left the set (valid while `changes` is stop_at).
  uint64_t stop_at = ~uint64_t{0};
  double stop_e = INFINITY, stop_lazy = INFINITY;

  // Kills while stepping, and the earliest end among them of tweens that may
  // have counted to the step's earliest ends (those past the step's time never do).
  uint64_t step_kills = 0;
  double step_late = 0;
  double killed_end[2] = {INFINITY, INFINITY};

  void kill(Tween& t) {
    if (t.dead) return;
    t.dead = true;
    --live;
    ++changes;
    if (updating) {
      ++step_kills;
      if (t.end() > step_late) killed_end[t.lazy] = std::min(killed_end[t.lazy], t.end());
    }
  }

  void begin(Tween& t) {
    t.begin();
    ++changes;
  }

  // A tween still in its delay reads its start value on the frame the delay ends.
  // That frame must run when something else may change the value meanwhile: a
  // world move (the parents), any update callback, or another tween of the same
  // kind on the same node.
  bool start_matters(const Tween& t) const {
    if (t.kind == Kind::Move && !t.islocal) return true;
    for (const auto* v : {&list, &incoming})
      for (const Tween& u : *v) {
        if (&u == &t || u.dead) continue;
        if (u.has_onupdate || (u.target == t.target && u.kind == t.kind)) return true;
      }
    return false;
  }

  // Seconds given as float (0.1f is 0.100000001...): read them to the microsecond so a
  // 0.1 s tween ends on frame 6, as 0.1 s of frames does.
  static double seconds(float s) {
    if (!(s > 0)) return 0.0;
    const double us = static_cast<double>(s) * 1e6;
    return (us < 4e18 ? static_cast<double>(detail::round_half_away(us)) : std::round(us)) / 1e6;
  }

  // A new tween, built in place at the end of the running set (or of `incoming`).
  Tween& make(Kind kind, Node* target) {
    lazy_end_known = false;
    ++changes;
    return (updating ? incoming : list).emplace_back(kind, target);
  }

  Hooks& hooks_of(const Tween& t) { return hooks[t.hooks - 1]; }

  void add(Tween& t, TweenArgs& a, double now) {
    t.has_onupdate = t.kind == Kind::Value && a.onupdate;
    const bool has_oncomplete = static_cast<bool>(a.oncomplete);
    if (t.has_onupdate || has_oncomplete) {
      if (free_hooks.empty()) {
        hooks.emplace_back();
        t.hooks = static_cast<uint32_t>(hooks.size());
      } else {
        t.hooks = free_hooks.back();
        free_hooks.pop_back();
      }
      Hooks& h = hooks_of(t);
      if (t.has_onupdate) h.onupdate = std::move(a.onupdate);
      h.oncomplete = std::move(a.oncomplete);
    }
    t.time = a.time ? seconds(*a.time) : 1.0;
    t.start = now + seconds(a.delay);
    t.end_at = t.start + std::max(0.0, t.time);
    t.ease = a.easetype.value_or(Ease::easeOutExpo);
    if (static_cast<int>(t.ease) < 0 || static_cast<int>(t.ease) >= kEaseCount) t.ease = Ease::easeOutExpo;
    t.has_target = t.target != nullptr;
    const bool plain_kind = t.kind == Kind::Value || t.kind == Kind::Scale || t.islocal;
    t.lazy = !has_oncomplete && !t.has_onupdate && t.ease != Ease::punch && plain_kind &&
             (t.kind == Kind::Value || !reaches_pointer(t.target));
    if (a.delay <= 0) t.begin();
    ++live;
  }

  // New tweens join the list; dead ones go once they are half of it (every walk
  // skips them), so a tween is moved a few times at most, not at every death.
  // Inline: most calls (one after every step) find nothing to do.
  void compact() {
    if (!incoming.empty()) take_incoming();
    const size_t dead = list.size() - live;
    if (dead == 0 || (dead < 16 && dead * 2 < list.size())) return;
    drop_dead();
  }

  [[gnu::noinline]] void take_incoming() {
    list.insert(list.end(), incoming.begin(), incoming.end());
    incoming.clear();
  }

  [[gnu::noinline]] void drop_dead() {
    Tween* const first = list.data();
    const size_t n = list.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
      Tween& t = first[i];
      if (!t.dead) {
        if (kept != i) first[kept] = t;
        ++kept;
      } else if (t.hooks) {
        hooks_of(t) = {};
        free_hooks.push_back(t.hooks);
      }
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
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
  for (auto& t : m.list)
    if (t.target == target) m.kill(t);
  for (auto& t : m.incoming)
    if (t.target == target) m.kill(t);
  if (!m.updating) m.compact();
}

bool Tweens::any_for(const Node* target) const {
  if (!impl_) return false;
  for (auto& t : impl_->list)
    if (!t.dead && t.target == target) return true;
  for (auto& t : impl_->incoming)
    if (!t.dead && t.target == target) return true;
  return false;
}

void Tweens::update(double now) {
  if (!impl_) return;
  Impl& m = *impl_;
  if (m.updating) return;  // a callback asking for a nested update: the outer one covers it
  m.updating = true;
  m.lazy_end_known = false;
  // Ends the step even when a callback throws, so later tweens are not parked for ever.
  struct Done {
    Impl& m;
    ~Done() {
      m.updating = false;
      m.compact();
    }
  } done_guard{m};
  m.finished.clear();
  // On the way, what next_stop() will ask once the frame is done: the earliest
  // ends of the tweens that go on, unless a callback changes the set meanwhile
  // (`changes` then moves by more than this step's own kills and starts).
  const uint64_t changes_before = m.changes;
  uint64_t own = 0, own_kills = 0;
  double ends_at[2] = {INFINITY, INFINITY};  // of the tweens that go on: [0] others, [1] lazy ones
  bool waiting = false;                      // some tween is still in its delay
  // No growth of `list` while stepping (callbacks add to `incoming`, and it is
  // compacted only after the step), so its storage stays put meanwhile.
  Tween* const running = m.list.data();
  const size_t count = m.list.size();
  const double now_late = now + 1e-9;  // within a tick of a time counts as at it
  m.step_kills = 0;
  m.step_late = now_late;
  m.killed_end[0] = m.killed_end[1] = INFINITY;
  for (size_t i = 0; i < count; ++i) {
    Tween& t = running[i];
    // Dead covers a destroyed target too: destroying a node stops its tweens.
    if (t.dead) continue;
    if (now_late < t.start) {  // still in its delay
      ends_at[t.lazy] = std::min(ends_at[t.lazy], t.end());
      waiting |= !t.begun;
      continue;
    }
    if (!t.begun) {
      m.begin(t);
      ++own;
    }
    // Past its end it ends; short of it the time is above 0 (a tween of no time
    // ends where it starts), so the fraction needs no guard.
    bool ends = now_late >= t.end();
    double frac = 1.0;
    if (!ends) {
      frac = (now - t.start) / t.time;
      ends = frac >= 1.0;
    }
    const float v = t.apply(ends ? 1.0 : std::max(frac, 0.0));
    if (t.has_onupdate) {
      m.hooks_of(t).onupdate(v);  // may stop or destroy anything, this tween included
      if (t.dead) continue;
    }
    if (ends)
      m.finished.push_back(i);
    else
      ends_at[t.lazy] = std::min(ends_at[t.lazy], t.end());
  }
  // Completions after every value of this frame is set; each at most once.
  for (size_t k = 0; k < m.finished.size(); ++k) {
    Tween& t = m.list[m.finished[k]];
    if (t.dead) continue;  // stopped, or its node destroyed, by an earlier callback
    m.kill(t);
    ++own;
    ++own_kills;
    if (t.target_gone() || !t.hooks) continue;
    std::function<void()> done = std::move(m.hooks_of(t).oncomplete);
    if (done) done();
  }
  // Callbacks that only stopped tweens leave the earliest ends as found when
  // none of those was at (or before) one; anything else and next_stop() walks the set.
  const uint64_t extra = m.changes - changes_before - own;
  if (extra != 0) {
    const uint64_t callback_kills = m.step_kills - own_kills;
    auto kept = [&](int c) { return m.killed_end[c] == INFINITY || m.killed_end[c] > ends_at[c]; };
    if (extra != callback_kills || !kept(0) || !kept(1)) return;
  }
  double stop = ends_at[0];
  if (waiting)
    for (const Tween& t : m.list)
      if (!t.dead && !t.begun && t.start < stop && m.start_matters(t)) stop = t.start;
  m.stop_e = stop;
  m.stop_lazy = ends_at[1];
  m.stop_at = m.changes;
}

size_t Tweens::running() const {
  return impl_ ? impl_->live : 0;
}

double Tweens::next_stop() const {
  if (!impl_) return INFINITY;
  Impl& m = *impl_;
  if (!m.updating && m.stop_at == m.changes) {  // nothing changed since the last update worked it out
    m.lazy_end = m.stop_lazy;
    m.lazy_end_known = true;
    return m.stop_e;
  }
  double e = INFINITY;
  double lazy = INFINITY;
  auto consider = [&](const Tween& t) {
    if (t.dead) return;
    if (!t.lazy)
      e = std::min(e, t.end());
    else
      lazy = std::min(lazy, t.end());
    if (t.begun || t.start >= e) return;
    if (m.start_matters(t)) e = std::min(e, t.start);
  };
  for (auto& t : m.list) consider(t);
  for (auto& t : m.incoming) consider(t);
  m.lazy_end = lazy;
  m.lazy_end_known = !m.updating;
  if (!m.updating) {
    m.stop_e = e;
    m.stop_lazy = lazy;
    m.stop_at = m.changes;
  }
  return e;
}

void Tweens::settle(double before) {
  if (!impl_ || impl_->live == 0 || impl_->updating) return;
  Impl& m = *impl_;
  if (m.lazy_end_known && before + 1e-9 < m.lazy_end) return;  // none ends by then
  // First the lazy tweens that end on a frame up to `before`: their end values,
  // as the frames would have set them (by end frame, then in running order).
  auto& due = m.settling;
  due.clear();
  for (size_t i = 0; i < m.list.size(); ++i) {
    const Tween& t = m.list[i];
    if (t.dead || !t.lazy || before + 1e-9 < t.end()) continue;
    due.emplace_back(end_frame(t.end()), i);
  }
  if (due.empty()) return;
  std::sort(due.begin(), due.end());
  for (auto [frame, i] : due) {
    Tween& t = m.list[i];
    m.kill(t);
    if (t.target_gone()) continue;
    if (!t.begun) m.begin(t);
    t.apply(1.0);
  }
  // A tween still running on one of those nodes wrote over that end on the later
  // frames: its value at `before`.
  for (Tween& t : m.list) {
    if (t.dead || t.kind == Kind::Value || before + 1e-9 < t.start || t.target_gone()) continue;
    const bool shares = std::any_of(due.begin(), due.end(), [&](const std::pair<uint64_t, size_t>& d) {
      const Tween& e = m.list[d.second];
      return e.target == t.target && e.kind == t.kind;
    });
    if (!shares) continue;
    if (!t.begun) m.begin(t);
    const double frac = t.time <= 0 ? 1.0 : std::clamp((before - t.start) / t.time, 0.0, 1.0);
    if (frac >= 1.0 || before + 1e-9 >= t.end()) continue;  // ends on a frame that runs
    t.apply(frac);
  }
  m.compact();
}

double Tweens::next_end() const {
  if (!impl_) return INFINITY;
  double e = INFINITY;
  for (auto& t : impl_->list)
    if (!t.dead) e = std::min(e, t.end());
  for (auto& t : impl_->incoming)
    if (!t.dead) e = std::min(e, t.end());
  return e;
}

void Tweens::clear() {
  if (!impl_) return;
  for (auto& t : impl_->list) impl_->kill(t);
  for (auto& t : impl_->incoming) impl_->kill(t);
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
