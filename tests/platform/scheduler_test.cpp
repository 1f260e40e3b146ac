// Delayed calls, repeats and timed steps against the virtual clock: order of
// work due together, work scheduled or cancelled from inside callbacks, waits
// in real time, and owners that die.
#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/files.h"

namespace eng {
namespace {

using Log = std::vector<std::string>;

// Drives the scheduler through whole engine frames on a virtual clock and checks what ran, in
// which order and on which frame. Most tests queue callbacks or coroutine steps for an owner, call
// advance() to run frames, then read the log those callbacks wrote. Owner lets a test run code
// from OnDisable, while its node is going away. The last two tests use a bare Scheduler and hand
// it the time through run_due().
struct Owner : Behaviour {
  std::function<void()> on_disable;
  void OnDisable() override {
    if (on_disable) on_disable();
  }
};

class SchedulerTest : public ::testing::Test {
 protected:
  // A new engine per test puts the clock back to zero, so tests can compare absolute frame numbers
  // and due times.
  void SetUp() override {
    Engine::reset(std::make_unique<VirtualClock>());
    node = Engine::get().scene()->create_child("Owner");
    owner = node->add<Owner>();
  }
  // Callbacks capture the fixture: drop them while it lives.
  void TearDown() override { Engine::reset(std::make_unique<VirtualClock>()); }
  void advance(double seconds) {
    // Rounded, not truncated: 0.1 / (1/60) may come out just under 6, and a cast would then lose a
    // frame.
    const auto frames = std::llround(seconds / kFrameSeconds);
    for (long i = 0; i < frames; ++i) Engine::get().step_frame();
  }
  // Looked up on each call because reset() replaces the engine; a reference kept across a reset
  // would dangle.
  Scheduler& sched() { return Engine::get().scheduler(); }
  uint64_t frame() { return Engine::get().clock().frame(); }
  Node* node = nullptr;
  Owner* owner = nullptr;
  Log log;
};

// The waits add up: the second starts when the first ends, so the lines come at 0, 0.1 and 0.6 s
// after the start.
Step WaitTwice(Log* log) {
  log->push_back("begin");
  co_await wait(0.1);
  log->push_back("after 0.1");
  co_await wait(0.5);
  log->push_back("after 0.6");
}

TEST_F(SchedulerTest, StepRunsAtOnceThenWaitsRealTime) {
  sched().start(owner, WaitTwice(&log));
  EXPECT_EQ(log, Log{"begin"});
  advance(0.05);
  EXPECT_EQ(log.size(), 1u) << "0.05 s must not end a 0.1 s wait";
  advance(0.15);
  EXPECT_EQ(log.back(), "after 0.1") << "0.2 s ends it";
  EXPECT_TRUE(sched().has_steps(owner));
  // Now at 0.55 s, frame 33. The second wait ends on frame 36, which the next advance reaches;
  // counted from the check at 0.2 s it would end at 0.7 s and the test would fail.
  advance(0.35);
  EXPECT_EQ(log.size(), 2u);  // 0.55 s: the 0.5 s wait began at 0.1 s
  advance(0.05);
  EXPECT_EQ(log.back(), "after 0.6");
  EXPECT_FALSE(sched().has_steps(owner));
  EXPECT_EQ(sched().pending(), 0u);
}

TEST_F(SchedulerTest, ThreeFramesMeetAFiftyMillisecondWaitExactly) {
  // 3 * (1/60) is not exactly 0.05 in floating point; the wait must still end on frame 3.
  uint64_t fired_at = 0;
  sched().invoke(owner, 0.05, [&] { fired_at = frame(); });
  advance(0.1);
  EXPECT_EQ(fired_at, 3u);
  // The same from a later start, through a wait of one frame scheduled on each frame.
  std::vector<uint64_t> frames;
  std::function<void()> again = [&] {
    frames.push_back(frame());
    // The fifth run does not schedule another, so no pending call still refers to the local
    // variables when the test returns.
    if (frames.size() < 5) sched().invoke(owner, kFrameSeconds, again);
  };
  sched().invoke(owner, kFrameSeconds, again);
  advance(0.2);
  // advance(0.1) above left the clock on frame 6, so one-frame waits land on 7 to 11. A wait that
  // missed its frame through rounding would leave a gap here.
  EXPECT_EQ(frames, (std::vector<uint64_t>{7, 8, 9, 10, 11}));
}

TEST_F(SchedulerTest, WorkDueTogetherRunsInSchedulingOrder) {
  // Different routes to the same moment (t = 0.5): scheduled early with a long delay,
  // later with a short one, a step resuming then, and a repeat's first beat.
  sched().invoke(owner, 0.5, [&] { log.push_back("a"); });
  // The interval of 10 s keeps the second beat far outside the test.
  sched().invoke_repeating(owner, 0.5, 10, [&] { log.push_back("repeat"); });
  advance(0.25);
  sched().invoke(owner, 0.25, [&] { log.push_back("b"); });
  // The log goes in as a parameter, not as a capture: parameters are copied into the coroutine
  // frame, while captures live in the lambda object, which is gone once this statement ends.
  sched().start(owner, [](Log* l) -> Step {
    co_await wait(0.25);
    l->push_back("step");
  }(&log));
  sched().invoke(owner, 0.25, [&] { log.push_back("c"); });
  sched().invoke(owner, 0.2, [&] { log.push_back("earlier"); });
  advance(0.5);
  // Due time decides first: "earlier" is due at 0.45 s though scheduled last. The other five share
  // 0.5 s and keep the order in which they were scheduled, whatever their kind.
  EXPECT_EQ(log, (Log{"earlier", "a", "repeat", "b", "step", "c"}));
}

TEST_F(SchedulerTest, WorkScheduledInsideACallbackAndAlreadyDueRunsInTheSamePass) {
  sched().invoke(owner, 0.1, [&] {
    log.push_back("first@" + std::to_string(frame()));
    // A delay of 0 inside a callback is due at once, so the running pass has to pick it up, and
    // the one nested in it too. A delay of one frame must wait for frame 7.
    sched().invoke(owner, 0, [&] {
      log.push_back("nested@" + std::to_string(frame()));
      sched().invoke(owner, 0, [&] { log.push_back("deeper@" + std::to_string(frame())); });
    });
    sched().invoke(owner, kFrameSeconds, [&] { log.push_back("next@" + std::to_string(frame())); });
  });
  advance(0.2);
  EXPECT_EQ(log, (Log{"first@6", "nested@6", "deeper@6", "next@7"}));
}

TEST_F(SchedulerTest, CancellingFromInsideACallback) {
  auto* other = node->add<Owner>();
  sched().invoke(owner, 0.1, [&] {
    log.push_back("a");
    sched().cancel_invoke(other);
  });
  // Due at the same moment as "a" but scheduled after it, so it is cancelled when the pass has
  // already begun.
  sched().invoke(other, 0.1, [&] { log.push_back("b (cancelled)"); });
  sched().invoke(other, 0.3, [&] { log.push_back("c (cancelled)"); });
  int beats = 0;
  sched().invoke_repeating(
      owner, 0.1, 0.1,
      [&] {
        ++beats;
        // The repeat cancels itself by name while it runs, so it must not be queued again after
        // this callback returns.
        if (beats == 3) sched().cancel_invoke(owner, "beat");
      },
      "beat");
  advance(1);
  EXPECT_EQ(log, Log{"a"});
  EXPECT_EQ(beats, 3);
  EXPECT_FALSE(sched().is_invoking(owner));
  EXPECT_EQ(sched().pending(), 0u);
}

TEST_F(SchedulerTest, AskAndCancelByName) {
  // Starts as true, so the check below also fails if the callback does not run.
  bool inside = true;
  sched().invoke(
      owner, 0.5, [&] { inside = sched().is_invoking(owner, "once"); }, "once");
  sched().invoke(
      owner, 0.5, [&] { log.push_back("other"); }, "other");
  EXPECT_TRUE(sched().is_invoking(owner));
  EXPECT_TRUE(sched().is_invoking(owner, "once"));
  EXPECT_FALSE(sched().is_invoking(owner, "missing"));
  sched().cancel_invoke(owner, "other");
  EXPECT_FALSE(sched().is_invoking(owner, "other"));
  EXPECT_TRUE(sched().is_invoking(owner, "once"));
  advance(0.6);
  EXPECT_FALSE(inside) << "a one-shot call is no longer pending while it runs";
  EXPECT_TRUE(log.empty());
  // Timed steps are not delayed calls.
  sched().start(owner, WaitTwice(&log));
  EXPECT_FALSE(sched().is_invoking(owner));
  EXPECT_TRUE(sched().has_steps(owner));
  // Cancelling delayed calls leaves timed steps alone; those are ended with stop_steps().
  sched().cancel_invoke(owner);
  EXPECT_TRUE(sched().has_steps(owner));
}

TEST_F(SchedulerTest, RepeatsAfterAFirstDelayAtLeastOneFrameApart) {
  std::vector<uint64_t> beats;
  sched().invoke_repeating(owner, 0.5, 0.25, [&] { beats.push_back(frame()); });
  advance(1.05);
  // 0.5 s is frame 30 and 0.25 s is 15 frames; the run stops at frame 63, before a beat on 75.
  EXPECT_EQ(beats, (std::vector<uint64_t>{30, 45, 60}));

  std::vector<uint64_t> fast;
  sched().cancel_invoke(owner);
  sched().invoke_repeating(owner, 0, 0, [&] { fast.push_back(frame()); });
  advance(3 * kFrameSeconds);
  EXPECT_EQ(fast.size(), 3u) << "an interval of 0 still waits a frame between beats";
}

TEST_F(SchedulerTest, ARepeatSkipsMissedBeatsAfterAJump) {
  int beats = 0;
  sched().invoke_repeating(owner, 0.1, 0.1, [&] { ++beats; });
  auto& vc = static_cast<VirtualClock&>(Engine::get().clock());
  // Moves the clock without running anything; the frame() call then makes a single pass that sees
  // the whole second at once. Ten beats fell due in it, but one runs and the others are dropped,
  // not caught up on later frames.
  vc.advance_frames(60);  // one second in one frame
  Engine::get().frame();
  EXPECT_EQ(beats, 1);
  Engine::get().step_frame();
  EXPECT_EQ(beats, 1);
  advance(0.1);
  EXPECT_EQ(beats, 2);
}

TEST_F(SchedulerTest, NothingRunsForADestroyedOwner) {
  sched().invoke(owner, 0.1, [&] { log.push_back("call"); });
  sched().invoke_repeating(owner, 0.1, 0.1, [&] { log.push_back("repeat"); });
  sched().start(owner, WaitTwice(&log));
  // Starting the step has already logged "begin"; drop it so that any later entry is a fault.
  log.clear();
  advance(0.05);
  node->destroy();
  // The work is gone as soon as destroy() returns, not at the next pass.
  EXPECT_EQ(sched().pending(), 0u);
  EXPECT_FALSE(sched().has_steps(owner));
  advance(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, WorkScheduledWhileTheOwnerIsBeingDestroyedIsDropped) {
  owner->on_disable = [&] { sched().invoke(owner, 0.1, [&] { log.push_back("late"); }); };
  node->destroy();
  // An owner already dead (its memory kept until the frame ends) is refused.
  EXPECT_EQ(sched().invoke(owner, 0, [&] { log.push_back("refused"); }), 0u);
  advance(0.5);
  EXPECT_TRUE(log.empty());
}

Step DestroyOwnNode(Node* n, Log* log) {
  log->push_back("before");
  co_await wait(0.1);
  n->destroy();  // the step's own owner goes while its code runs
  // log is read from the coroutine frame after the owner is destroyed, so that frame must stay
  // alive until the step reaches its next wait.
  log->push_back("same slice still runs");
  co_await wait(0.1);
  log->push_back("never");
}

TEST_F(SchedulerTest, AStepThatDestroysItsOwnerEndsAtItsNextWait) {
  sched().start(owner, DestroyOwnNode(node, &log));
  advance(0.5);
  EXPECT_EQ(log, (Log{"before", "same slice still runs"}));
  EXPECT_EQ(sched().pending(), 0u);
}

Step StopsItself(Scheduler* s, Behaviour* b, Log* log) {
  co_await wait(0.1);
  s->stop_steps(b);
  log->push_back("stopped");
  co_await wait(0.1);
  log->push_back("never");
}

TEST_F(SchedulerTest, StopStepsStopsEveryStepOfTheOwnerOnly) {
  auto* other = node->add<Owner>();
  // Started first, so at 0.1 s it runs before WaitTwice resumes and stops it: "after 0.1" must not
  // appear. It also stops itself while running, and so ends at its next wait.
  sched().start(owner, StopsItself(&sched(), owner, &log));
  sched().start(owner, WaitTwice(&log));
  sched().start(other, [](Log* l) -> Step {
    co_await wait(0.3);
    l->push_back("other owner");
  }(&log));
  advance(1);
  EXPECT_EQ(log, (Log{"begin", "stopped", "other owner"}));
}

TEST_F(SchedulerTest, AStepThatEndsWithoutWaitingLeavesNothing) {
  sched().start(owner, [](Log* l) -> Step {
    l->push_back("done");
    // Makes the lambda a coroutine although it does not wait; without it the body would be a plain
    // function that returns no Step.
    co_return;
  }(&log));
  EXPECT_EQ(log, Log{"done"});
  EXPECT_FALSE(sched().has_steps(owner));
  EXPECT_EQ(sched().pending(), 0u);
}

TEST_F(SchedulerTest, AThrowingStepIsLoggedAndEnds) {
  bool later_ran = false;
  sched().invoke(owner, 0.15, [&] { later_ran = true; });
  sched().start(owner, []() -> Step {
    co_await wait(0.1);
    throw std::runtime_error("bad card");
  }());
  sched().start(owner, []() -> Step {
    co_await wait(0.1);
    // Not a std::exception, so there is no message to log and the second wording is expected.
    throw 7;
  }());
  // Empties the capture, so the lines compared below come from this test alone.
  eng::log::take_captured();
  advance(0.2);
  EXPECT_FALSE(sched().has_steps(owner));
  EXPECT_TRUE(later_ran) << "the rest of the schedule goes on";
  const std::vector<std::string> lines = eng::log::take_captured();
  EXPECT_EQ(lines, (std::vector<std::string>{"error: timed step ended by an exception: bad card",
                                             "error: timed step ended by an unknown exception"}));
}

TEST_F(SchedulerTest, NextDueAndPending) {
  // With nothing scheduled the next due time is infinite.
  EXPECT_TRUE(std::isinf(sched().next_due()));
  sched().invoke(owner, 2, [] {});
  const uint64_t id = sched().invoke(
      owner, 0.5, [] {}, "soon");
  EXPECT_NE(id, 0u);
  EXPECT_NEAR(sched().next_due(), 0.5, 1e-9);
  EXPECT_EQ(sched().pending(), 2u);
  sched().cancel_invoke(owner, "soon");
  EXPECT_NEAR(sched().next_due(), 2, 1e-9);
  EXPECT_EQ(sched().pending(), 1u);
}

TEST_F(SchedulerTest, ManyCancelledItemsDoNotPileUp) {
  // A timeout re-armed on every event: cancelled entries are compacted away.
  for (int i = 0; i < 10000; ++i) {
    // The first round finds nothing to cancel, which is allowed.
    sched().cancel_invoke(owner, "timeout");
    sched().invoke(
        owner, 100, [] {}, "timeout");
  }
  EXPECT_EQ(sched().pending(), 1u);
  EXPECT_NEAR(sched().next_due(), 100, 1e-9);
}

TEST(StandaloneScheduler, UsesTheTimeOfItsLastPass) {
  Scheduler s;
  Log log;
  s.run_due(10);
  // Without a clock the delay counts from the last run_due(): 10 + 1 = 11, so the pass at 10.5
  // must not run it. A null owner is accepted, unlike a dead one.
  s.invoke(nullptr, 1, [&] { log.push_back("owned by nobody"); });
  s.run_due(10.5);
  EXPECT_TRUE(log.empty());
  s.run_due(11);
  EXPECT_EQ(log.size(), 1u);
}

// Wall time moves on while callbacks run; work due "now" must still join the pass.
struct CreepingClock : Clock {
  mutable double t = 0;
  // Each read moves the time on by a millisecond, so two reads do not agree.
  double now() const override { return t += 0.001; }
  uint64_t frame() const override { return 0; }
  double delta() const override { return kFrameSeconds; }
};

TEST(StandaloneScheduler, DelaysInsideAPassCountFromThePassTime) {
  CreepingClock clock;
  Scheduler s;
  s.set_clock(&clock);
  Log log;
  s.invoke(nullptr, 0.5, [&] {
    log.push_back("first");
    // Counted from the pass time this is due at exactly 1.0, so the pass must include work due at
    // its own time and look at the queue again after each callback.
    s.invoke(nullptr, 0, [&] { log.push_back("same pass"); });
  });
  s.run_due(1.0);
  EXPECT_EQ(log, (Log{"first", "same pass"}));
}

}  // namespace
}  // namespace eng
