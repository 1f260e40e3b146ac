// Delayed calls, repeating calls and timed steps, all owned by a behaviour.
// Time is the clock's real time in seconds. Callbacks due at the same moment
// run in the order they were scheduled; work scheduled from inside a callback
// with a due time already reached runs in the same frame. When an owner is
// destroyed everything it owns is dropped and never runs.
//
// A timed step is a C++20 coroutine returning Step:
//   Step DistributUI::StartCardDistribution() { ...; co_await wait(1.0); ... }
//   scheduler().start(this, StartCardDistribution());
// It runs at once up to its first wait, and ends with its owner.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/behaviour.h"

namespace eng {

class Clock;

class Step {
 public:
  struct promise_type {
    Step get_return_object() { return Step{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    uint64_t step_id = 0;  // set by the scheduler
  };
  using Handle = std::coroutine_handle<promise_type>;
  Step() = default;
  explicit Step(Handle h) : h_(h) {}
  Step(Step&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Step& operator=(Step&& o) noexcept;
  ~Step();
  Handle release() {
    auto h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

// co_await wait(seconds): resume after that much real time.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Step::promise_type> h);
  void await_resume() const noexcept {}
};
inline WaitSeconds wait(double seconds) { return WaitSeconds{seconds}; }

class Scheduler {
 public:
  using Fn = std::function<void()>;

  // Run fn after delay seconds. name lets the owner ask or cancel by name.
  uint64_t invoke(Behaviour* owner, double delay, Fn fn, std::string name = {});
  // Run fn after first seconds, then every `every` seconds (at least one frame).
  uint64_t invoke_repeating(Behaviour* owner, double first, double every, Fn fn, std::string name = {});
  void cancel_invoke(Behaviour* owner);
  void cancel_invoke(Behaviour* owner, const std::string& name);
  bool is_invoking(Behaviour* owner) const;
  bool is_invoking(Behaviour* owner, const std::string& name) const;

  // Timed steps.
  void start(Behaviour* owner, Step step);
  void stop_steps(Behaviour* owner);
  bool has_steps(Behaviour* owner) const;

  // Drop everything an owner has (called when it is destroyed).
  void forget(Behaviour* owner);

  // Engine: run everything due by now, in order. Returns what next_due() said
  // just before (the frame asks both, and this saves it a second look).
  double run_due(double now);
  // Earliest due time of anything pending, or +infinity.
  double next_due() const;
  size_t pending() const;
  void clear();
  // Time source for new items; without one, the time of the last run_due().
  void set_clock(const Clock* clock);

  // Per-frame Updates: one with nothing to do before frame f says so from its
  // Update (the earliest ask of the frame wins); one that does not say watches
  // state every frame, and a window keeps waking for it (see
  // Engine::update_due_frame). Drawing needs no ask: a change to what a node
  // draws is seen by itself.
  void wake_at_frame(uint64_t frame);
  // Engine: the earliest frame asked for since the last take; false when none was.
  bool take_frame_ask(uint64_t& frame);

  // Internal: resumption of a waiting step.
  void schedule_resume(std::coroutine_handle<Step::promise_type> h, double delay);

 private:
  struct Impl;
  // Every call goes through here: the check inline, the first creation out of line.
  Impl* impl() { return impl_ ? impl_.get() : make_impl(); }
  const Impl* impl() const { return const_cast<Scheduler*>(this)->impl(); }
  Impl* make_impl();
  std::shared_ptr<Impl> impl_;
  bool frame_asked_ = false;
  uint64_t frame_ask_ = UINT64_MAX;
};

}  // namespace eng
