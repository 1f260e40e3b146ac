// Tweens: the ease curves, end values, defaults, delays, several tweens at
// once, stop, completions, and targets that are destroyed.
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace eng {
namespace {

// Checks the ease curves as plain functions first, then tweens running on an engine with a virtual
// clock. A test fills a TweenArgs, starts it through TweenService, moves time on with advance() or
// jump(), and reads the node's transform or what the callbacks recorded. The table of curves
// serves both parts: once for numbers and midpoints, once as the expected path of many tweens at
// once. The later tests cover stopping, destroyed targets and callbacks that change the set of
// running tweens.
struct EaseCase {
  Ease ease;
  // Expected value of the enumerator. The rows are in this order, so it is also the index into the
  // table.
  int number;
  float at_half;  // ease_value(e, 0, 1, 0.5)
};

// Midpoints worked out by hand from each curve's formula.
const EaseCase kEases[] = {
    {Ease::easeInQuad, 0, 0.25f},           {Ease::easeOutQuad, 1, 0.75f},
    {Ease::easeInOutQuad, 2, 0.5f},         {Ease::easeInCubic, 3, 0.125f},
    {Ease::easeOutCubic, 4, 0.875f},        {Ease::easeInOutCubic, 5, 0.5f},
    {Ease::easeInQuart, 6, 0.0625f},        {Ease::easeOutQuart, 7, 0.9375f},
    {Ease::easeInOutQuart, 8, 0.5f},        {Ease::easeInQuint, 9, 0.03125f},
    {Ease::easeOutQuint, 10, 0.96875f},     {Ease::easeInOutQuint, 11, 0.5f},
    {Ease::easeInSine, 12, 0.2928932f},     {Ease::easeOutSine, 13, 0.7071068f},
    {Ease::easeInOutSine, 14, 0.5f},        {Ease::easeInExpo, 15, 0.03125f},
    {Ease::easeOutExpo, 16, 0.96875f},      {Ease::easeInOutExpo, 17, 0.5f},
    {Ease::easeInCirc, 18, 0.1339746f},     {Ease::easeOutCirc, 19, 0.8660254f},
    {Ease::easeInOutCirc, 20, 0.5f},        {Ease::linear, 21, 0.5f},
    {Ease::spring, 22, 1.0510159f},         {Ease::easeInBounce, 23, 0.234375f},
    {Ease::easeOutBounce, 24, 0.765625f},   {Ease::easeInOutBounce, 25, 0.5f},
    {Ease::easeInBack, 26, -0.0876975f},    {Ease::easeOutBack, 27, 1.0876975f},
    {Ease::easeInOutBack, 28, 0.5f},        {Ease::easeInElastic, 29, -0.0156250f},
    {Ease::easeOutElastic, 30, 1.0156250f}, {Ease::easeInOutElastic, 31, 0.5f},
    {Ease::punch, 32, -0.0270633f},
};

TEST(Ease, NumbersEndsAndMidpoints) {
  // An ease added without a row here fails at once instead of going untested.
  ASSERT_EQ(std::size(kEases), static_cast<size_t>(kEaseCount));
  for (const auto& c : kEases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(static_cast<int>(c.ease), c.number);
    EXPECT_FLOAT_EQ(ease_value(c.ease, 10, 30, 0), 10);
    const float end = c.ease == Ease::punch ? 10 : 30;  // a punch shakes and settles back
    EXPECT_FLOAT_EQ(ease_value(c.ease, 10, 30, 1), end);
    EXPECT_NEAR(ease_value(c.ease, 0, 1, 0.5f), c.at_half, 1e-5);
    // The curve scales with the distance: easeInQuad gives 10 + 20 * 0.25 = 15, and easeInBack
    // falls below the start to about 8.25. The tolerance is wider because the range is 20 times
    // larger.
    EXPECT_NEAR(ease_value(c.ease, 10, 30, 0.5f), 10 + 20 * c.at_half, 1e-4);
  }
}

TEST(Ease, ShapesAroundTheMiddle) {
  // Monotone curves stay within the ends; the overshooting ones pass them.
  for (Ease e : {Ease::easeInQuad, Ease::easeOutCubic, Ease::easeInOutSine, Ease::easeOutExpo, Ease::linear,
                 Ease::easeOutBounce, Ease::easeInOutCirc}) {
    float prev = 0;
    for (int i = 1; i <= 100; ++i) {
      const float v = ease_value(e, 0, 1, i / 100.f);
      EXPECT_GE(v, -1e-6f);
      EXPECT_LE(v, 1 + 1e-6f);
      // The bounce stays within the ends but falls back between its bounces, so it is left out of
      // the rising check.
      if (e != Ease::easeOutBounce) {
        EXPECT_GE(v + 1e-6f, prev) << static_cast<int>(e) << " at " << i;
      }
      prev = v;
    }
  }
  EXPECT_LT(ease_value(Ease::easeInBack, 0, 1, 0.2f), 0);
  EXPECT_GT(ease_value(Ease::easeOutElastic, 0, 1, 0.1f), 1);
  // Worked by hand: 2 * 0.25^2 = 0.125, and for the cubic 1 - 4 * 0.25^3 = 0.9375.
  EXPECT_NEAR(ease_value(Ease::easeInOutQuad, 0, 1, 0.25f), 0.125f, 1e-6);
  EXPECT_NEAR(ease_value(Ease::easeInOutCubic, 0, 1, 0.75f), 0.9375f, 1e-6);
  // In the last bounce: 7.5625 * (0.9 - 2.25 / 2.75)^2 + 0.9375 = 0.988125.
  EXPECT_NEAR(ease_value(Ease::easeOutBounce, 0, 1, 0.9f), 0.988125f, 1e-5);
}

class TweenTest : public ::testing::Test {
 protected:
  // A fresh engine starts at time zero with no tweens, so next_end() can be compared with plain
  // numbers.
  void SetUp() override {
    Engine::reset(std::make_unique<VirtualClock>());
    node = Engine::get().scene()->create_child("Card");
  }
  // Drops tweens whose callbacks may still refer to the test's data.
  void TearDown() override { Engine::reset(std::make_unique<VirtualClock>()); }
  void advance(double seconds) {
    const auto frames = std::llround(seconds / kFrameSeconds);
    for (long i = 0; i < frames; ++i) Engine::get().step_frame();
  }
  // Unlike advance(), this moves the clock over many frames and then runs a single one, as after a
  // long stall.
  void jump(double seconds) {
    static_cast<VirtualClock&>(Engine::get().clock()).advance_frames(std::llround(seconds / kFrameSeconds));
    Engine::get().frame();
  }
  Node* node = nullptr;
};

TEST_F(TweenTest, ScaleToReachesTheSizeOnceAndExactly) {
  int done = 0;
  TweenArgs a;
  a.scale = Vec3{3, 2, 1};
  a.time = 0.5f;
  a.easetype = Ease::linear;
  a.oncomplete = [&] { ++done; };
  TweenService::ScaleTo(node, a);
  EXPECT_TRUE(TweenService::IsTweening(node));
  advance(0.25);
  // Halfway from 1 to 3 and from 1 to 2.
  EXPECT_NEAR(node->local_scale.x, 2, 1e-5);
  EXPECT_NEAR(node->local_scale.y, 1.5, 1e-5);
  EXPECT_EQ(done, 0);
  advance(0.25);
  // Exact comparison on purpose: the last frame must give the end value itself, not a rounded
  // point on the curve.
  EXPECT_EQ(node->local_scale, (Vec3{3, 2, 1}));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(TweenService::IsTweening(node));
  advance(1);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, DefaultsAreOneSecondOfEaseOutExpo) {
  TweenArgs a;
  a.position = Vec3{100, 0, 0};
  a.islocal = true;
  TweenService::MoveTo(node, a);
  advance(0.5);
  // easeOutExpo is at 0.96875 halfway, so 96.875 at 0.5 s confirms both the default curve and the
  // default length.
  EXPECT_NEAR(node->local_position.x, 96.875, 1e-3);
  EXPECT_NEAR(Engine::get().tweens().next_end(), 1.0, 1e-9);
  advance(0.5);
  EXPECT_FLOAT_EQ(node->local_position.x, 100);
  EXPECT_EQ(Engine::get().tweens().running(), 0u);
}

TEST_F(TweenTest, AFrameJumpLandsOnTheRightValue) {
  TweenArgs a;
  a.position = Vec3{100, 0, 0};
  a.islocal = true;
  a.time = 2;
  a.easetype = Ease::linear;
  int done = 0;
  a.oncomplete = [&] { ++done; };
  TweenService::MoveTo(node, a);
  jump(0.5);
  // 0.5 s of 2 s on a straight line gives a quarter of the way.
  EXPECT_NEAR(node->local_position.x, 25, 1e-3);
  // Far past the end: the value must stop at 100 and the completion must run once.
  jump(10);
  EXPECT_FLOAT_EQ(node->local_position.x, 100);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ADelayedTweenStartsFromTheValueWhenTheDelayEnds) {
  TweenArgs a;
  a.position = Vec3{100, 0, 0};
  a.islocal = true;
  a.delay = 0.5f;
  a.time = 1;
  a.easetype = Ease::linear;
  TweenService::MoveTo(node, a);
  advance(0.25);
  EXPECT_FLOAT_EQ(node->local_position.x, 0) << "nothing moves during the delay";
  node->local_position.x = 50;  // something else moved it meanwhile
  advance(0.25 + 0.5);
  // Halfway from 50 to 100. Had the start been taken when the tween was created, this would be 50.
  EXPECT_NEAR(node->local_position.x, 75, 1e-3);
  // The delay counts towards the end: 0.5 + 1.
  EXPECT_NEAR(Engine::get().tweens().next_end(), 1.5, 1e-9);
}

TEST_F(TweenTest, OneAxisOnlyAndSeveralTweensAtOnce) {
  node->local_position = {5, 6, 7};
  TweenArgs x;
  // With one axis set the tween writes that axis alone. That lets the x and y moves share a node,
  // and z keeps its 7.
  x.x = 100.f;
  x.islocal = true;
  x.time = 0.5f;
  TweenArgs y;
  y.y = -40.f;
  y.islocal = true;
  y.time = 1;
  TweenArgs s;
  s.scale = Vec3{2, 2, 2};
  s.time = 0.25f;
  int completions = 0;
  // Each tween gets its own copy of the callback, and the copies share one counter.
  x.oncomplete = y.oncomplete = s.oncomplete = [&] { ++completions; };
  TweenService::MoveTo(node, x);
  TweenService::MoveTo(node, y);
  TweenService::ScaleTo(node, s);
  EXPECT_EQ(Engine::get().tweens().running(), 3u);
  advance(1);
  EXPECT_EQ(node->local_position, (Vec3{100, -40, 7}));
  EXPECT_EQ(node->local_scale, (Vec3{2, 2, 2}));
  EXPECT_EQ(completions, 3);
}

TEST_F(TweenTest, WorldMoveUnderAMovedParent) {
  Node* parent = Engine::get().scene()->create_child("Hand");
  parent->local_position = {200, 100, 0};
  parent->local_scale = {2, 2, 1};
  Node* card = parent->create_child("Card");
  TweenArgs a;
  a.position = Vec3{0, 0, 0};  // the world origin
  a.time = 0.5f;
  TweenService::MoveTo(card, a);
  advance(0.5);
  EXPECT_NEAR(card->world_position().x, 0, 1e-3);
  EXPECT_NEAR(card->world_position().y, 0, 1e-3);
  // The target is given in world space, so the local value goes through the parent: (0 - 200) / 2
  // = -100.
  EXPECT_NEAR(card->local_position.x, -100, 1e-3);
  TweenArgs b;
  // World x alone: y must hold its world value 0, although locally that is -50.
  b.x = 50.f;
  b.time = 0.1f;
  TweenService::MoveTo(card, b);
  advance(0.1);
  EXPECT_NEAR(card->world_position().x, 50, 1e-3);
  EXPECT_NEAR(card->world_position().y, 0, 1e-3);
}

// Every ease at once, in two waves a few frames apart, so the same curve points
// come up for different eases and again for the later wave: each node must
// follow its own curve at every frame.
TEST_F(TweenTest, ManyEasesAtOnceEachFollowItsOwnCurve) {
  constexpr int kWaveGap = 3;  // frames
  constexpr double kTime = 0.5;
  std::vector<Node*> nodes;
  auto launch = [&] {
    for (const EaseCase& c : kEases) {
      Node* n = Engine::get().scene()->create_child("Flyer");
      TweenArgs a;
      a.position = Vec3{100, 0, 0};
      a.islocal = true;
      a.time = static_cast<float>(kTime);
      a.easetype = c.ease;
      TweenService::MoveTo(n, a);
      nodes.push_back(n);
    }
  };
  launch();
  for (int f = 1; f <= 30 + kWaveGap; ++f) {
    Engine::get().step_frame();
    // Launched after the step, so the second wave's first frame is f = 4, three behind the first
    // wave.
    if (f == kWaveGap) launch();
    for (size_t i = 0; i < nodes.size(); ++i) {
      // The first wave fills the front of the list, one node per row, so the index tells the wave
      // here and, modulo the table size, the ease below.
      const int frames_in = i < std::size(kEases) ? f : f - kWaveGap;
      // Skips nodes launched in this very frame and tweens at or past their end; 0.5 s is 30
      // frames, so frames 1 to 29 are compared.
      if (frames_in <= 0 || frames_in >= 30) continue;
      const Ease e = kEases[i % std::size(kEases)].ease;
      // Share of the tween's time that has passed: frame 15 gives 0.5.
      const float t = static_cast<float>(frames_in * kFrameSeconds / kTime);
      EXPECT_NEAR(nodes[i]->local_position.x, ease_value(e, 0, 100, t), 1e-3)
          << "ease " << static_cast<int>(e) << " frame " << frames_in;
    }
  }
}

TEST_F(TweenTest, ValueToUpdatesEveryFrameEndsOnTheEndValueThenCompletes) {
  std::vector<float> values;
  std::vector<std::string> order;
  TweenArgs a;
  a.from = 10;
  a.to = 20;
  a.time = 0.1f;  // six frames
  a.easetype = Ease::easeInExpo;
  a.onupdate = [&](float v) {
    values.push_back(v);
    order.push_back("update");
  };
  a.oncomplete = [&] { order.push_back("complete"); };
  TweenService::ValueTo(node, a);
  advance(0.2);
  // Twelve frames ran but only six update: none comes from the starting call and none after the
  // end. This must be an ASSERT, because front() and back() below need a filled list.
  ASSERT_EQ(values.size(), 6u);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
  // The first update comes one frame in, so it is already past the start value.
  EXPECT_GT(values.front(), 10);
  EXPECT_EQ(values.back(), 20.f);
  EXPECT_EQ(order.back(), "complete");
  EXPECT_EQ(std::count(order.begin(), order.end(), "complete"), 1);
}

TEST_F(TweenTest, StopEndsWithoutCompletionAndOnlyForThatTarget) {
  Node* other = Engine::get().scene()->create_child("Other");
  int done = 0, other_done = 0;
  TweenArgs a;
  a.scale = Vec3{2, 2, 2};
  a.oncomplete = [&] { ++done; };
  TweenService::ScaleTo(node, a);
  TweenArgs v;
  // Still in its delay when Stop() is called, so Stop() has to drop waiting tweens as well as
  // moving ones.
  v.to = 1;
  v.delay = 0.5f;
  v.oncomplete = [&] { ++done; };
  TweenService::ValueTo(node, v);
  // Copies the scale and the default time, then replaces the callback so that the two targets are
  // counted apart.
  TweenArgs b = a;
  b.oncomplete = [&] { ++other_done; };
  TweenService::ScaleTo(other, b);
  advance(0.25);
  TweenService::Stop(node);
  EXPECT_FALSE(TweenService::IsTweening(node));
  const Vec3 held = node->local_scale;
  advance(2);
  EXPECT_EQ(done, 0);
  // Stopping leaves the scale where it was: neither put back nor moved to the end.
  EXPECT_EQ(node->local_scale, held);
  EXPECT_EQ(other_done, 1);
}

TEST_F(TweenTest, TweensOfADestroyedNodeEndSilently) {
  int calls = 0;
  TweenArgs a;
  a.onupdate = [&](float) { ++calls; };
  a.oncomplete = [&] { ++calls; };
  TweenService::ValueTo(node, a);
  TweenArgs s;
  s.scale = Vec3{2, 2, 2};
  s.oncomplete = [&] { ++calls; };
  // Destroyed along with its parent, so its tween must end too.
  Node* child = node->create_child("Child");
  TweenService::ScaleTo(child, s);
  // A node of no tree, freed outright: the step must not touch its memory.
  auto loose = std::make_unique<Node>("Loose");
  TweenService::ScaleTo(loose.get(), s);
  TweenService::ValueTo(loose.get(), a);
  advance(0.1);
  // The updates of the first frames are expected; from here on any call is a fault.
  calls = 0;
  node->destroy();
  loose.reset();
  // Checked before another frame runs: the tweens go with the nodes, not at the next step.
  EXPECT_EQ(Engine::get().tweens().running(), 0u);
  advance(2);
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, CompletionsMayStartTweensAndDestroyNodes) {
  Node* a = Engine::get().scene()->create_child("A");
  Node* b = Engine::get().scene()->create_child("B");
  std::vector<std::string> log;
  TweenArgs first;
  first.scale = Vec3{2, 2, 2};
  first.time = 0.1f;
  // Both tweens end on the same frame, and A's was started first, so this runs before B's
  // completion would.
  first.oncomplete = [&] {
    log.push_back("a done");
    b->destroy();  // B's tween ends in the same frame: it must stay silent
    TweenArgs next;
    next.position = Vec3{10, 0, 0};
    next.islocal = true;
    next.time = 0.1f;
    // Runs after the outer callback has returned and its local variable next is gone. The
    // references lead to the test's own variables, which are still alive.
    next.oncomplete = [&] {
      log.push_back("chain done");
      // Destroys the target from inside its own tween's completion.
      a->destroy();
    };
    TweenService::MoveTo(a, next);
  };
  TweenService::ScaleTo(a, first);
  TweenArgs other;
  other.scale = Vec3{3, 3, 3};
  other.time = 0.1f;
  other.oncomplete = [&] { log.push_back("b done (must not run)"); };
  TweenService::ScaleTo(b, other);
  advance(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"a done", "chain done"}));
  EXPECT_EQ(Engine::get().scene()->child_count(), 1u);  // only the fixture's card
}

// A callback that stops another tween: the next stop is the earliest end of
// those left, whether the stopped one ended before, with or after them.
struct StopCase {
  float stopped_end, other_end;
  bool from_update;  // stopped by an update callback, else by a completion
  // Expected next_stop() in engine seconds; it equals other_end in each row.
  double next;
};
const StopCase kStops[] = {
    {0.3f, 0.5f, false, 0.5}, {0.5f, 0.3f, false, 0.3}, {0.4f, 0.4f, false, 0.4},
    {0.3f, 0.5f, true, 0.5},  {0.5f, 0.3f, true, 0.3},
};

TEST_F(TweenTest, ACallbackThatStopsATweenLeavesTheNextStopExact) {
  for (const StopCase& c : kStops) {
    SCOPED_TRACE(testing::Message() << c.stopped_end << " " << c.other_end << " " << c.from_update);
    // Each row starts again at time zero. The fixture's node belongs to the engine replaced here,
    // so it is not used in this test.
    Engine::reset(std::make_unique<VirtualClock>());
    Node* stopper = Engine::get().scene()->create_child("Stopper");
    Node* stopped = Engine::get().scene()->create_child("Stopped");
    Node* other = Engine::get().scene()->create_child("Other");
    auto tween = [](Node* n, float time) {
      TweenArgs a;
      a.scale = Vec3{2, 2, 2};
      a.time = time;
      a.oncomplete = [] {};
      TweenService::ScaleTo(n, a);
    };
    tween(stopped, c.stopped_end);
    tween(other, c.other_end);
    TweenArgs s;
    // Ends before any row's other tweens, so after advance(0.1) just the other tween is left to
    // set the next stop.
    s.time = 0.1f;
    if (c.from_update) {
      s.from = 0;
      s.to = 1;
      // Runs on each update, so after the first one it stops a target that has no tweens left,
      // which must do nothing.
      s.onupdate = [stopped](float) { TweenService::Stop(stopped); };
      TweenService::ValueTo(stopper, s);
    } else {
      s.scale = Vec3{2, 2, 2};
      s.oncomplete = [stopped] { TweenService::Stop(stopped); };
      TweenService::ScaleTo(stopper, s);
    }
    advance(0.1);
    EXPECT_FALSE(TweenService::IsTweening(stopped));
    EXPECT_NEAR(Engine::get().tweens().next_stop(), c.next, 1e-9);
  }
}

TEST_F(TweenTest, AZeroTimeTweenEndsOnTheNextFrame) {
  int done = 0;
  TweenArgs a;
  a.scale = Vec3{4, 4, 4};
  a.time = 0;
  a.oncomplete = [&] { ++done; };
  TweenService::ScaleTo(node, a);
  // A length of 0 must not lead to a division by zero: a single frame writes the end value and
  // completes once.
  Engine::get().step_frame();
  EXPECT_EQ(node->local_scale, (Vec3{4, 4, 4}));
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace eng
