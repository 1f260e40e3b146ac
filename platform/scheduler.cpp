// Delayed calls, repeating calls and timed steps. Items live in a slot pool
// (reused, so scheduling allocates nothing once warm); a binary heap orders
// them by (due tick, sequence). Ticks are nanoseconds of clock time, rounded,
// so 3 frames of 1/60 s meet a 0.05 s wait exactly; an item is due when its
// tick is at most one tick past now. Cancelled items leave stale heap
// entries, recognised by the slot's generation and skipped.
#include "platform/scheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/files.h"

namespace eng {

namespace {

constexpr double kTicksPerSecond = 1e9;
constexpr int64_t kMaxTick = int64_t{1} << 62;
// A callback that keeps scheduling itself with no delay would spin one pass forever.
constexpr size_t kMaxRunsPerPass = 1'000'000;

int64_t to_tick(double seconds) {
  if (!(seconds == seconds)) return 0;  // NaN
  const double t = seconds * kTicksPerSecond;
  if (t >= static_cast<double>(kMaxTick)) return kMaxTick;
  if (t <= -static_cast<double>(kMaxTick)) return -kMaxTick;
  return std::llround(t);
}

double clean_delay(double d) {
  return (d == d && d > 0) ? d : 0;
}

}  // namespace

void Step::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::error(std::string("timed step ended by an exception: ") + e.what());
  } catch (...) {
    log::error("timed step ended by an unknown exception");
  }
}

Step& Step::operator=(Step&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Step::~Step() {
  if (h_) h_.destroy();
}

struct Scheduler::Impl {
  enum class Kind : uint8_t { Call, Repeat, Step };
  struct Item {
    Kind kind = Kind::Call;
    bool live = false;
    bool running = false;  // a step being resumed right now
    bool killed = false;   // a running step whose owner went; destroyed when it suspends
    bool queued = false;   // has a heap entry of the current generation
    uint32_t gen = 1;      // never 0, so an id of 0 means "none"
    Behaviour* owner = nullptr;
    std::weak_ptr<bool> owner_alive;
    int64_t every = 0;  // ticks, repeats
    int64_t due = 0;
    Fn fn;
    std::string name;
    Step::Handle handle;
  };
  struct Entry {
    int64_t due;
    uint64_t seq;
    uint32_t slot;
    uint32_t gen;
  };
  // std heap functions build a max-heap: "later" compares as less-urgent.
  static bool later(const Entry& a, const Entry& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }

  std::vector<Item> items;
  std::vector<uint32_t> free_slots;
  std::vector<Entry> heap;
  size_t stale = 0;  // heap entries whose item is gone
  size_t live = 0;
  uint64_t seq = 0;
  std::unordered_map<Behaviour*, std::vector<uint32_t>> by_owner;
  const Clock* clock = nullptr;
  double last_now = 0;
  bool in_pass = false;  // inside run_due: delays count from the pass's time, as the frame sees it

  ~Impl() {
    for (auto& it : items)
      if (it.live && it.kind == Kind::Step && it.handle && !it.running) it.handle.destroy();
  }

  double now() const { return in_pass || !clock ? last_now : clock->now(); }

  std::vector<uint32_t>* find_owned(Behaviour* owner) {
    auto o = by_owner.find(owner);
    return o == by_owner.end() ? nullptr : &o->second;
  }

  bool owner_dead(const Item& it) const {
    if (!it.owner) return false;
    return it.owner_alive.expired() || !it.owner->alive();
  }

  uint32_t alloc(Kind kind, Behaviour* owner) {
    uint32_t s;
    if (!free_slots.empty()) {
      s = free_slots.back();
      free_slots.pop_back();
    } else {
      s = static_cast<uint32_t>(items.size());
      items.emplace_back();
    }
    Item& it = items[s];
    it.kind = kind;
    it.live = true;
    it.running = false;
    it.killed = false;
    it.queued = false;
    it.owner = owner;
    if (owner) it.owner_alive = owner->alive_token();
    ++live;
    by_owner[owner].push_back(s);
    return s;
  }

  void push(uint32_t slot, int64_t due) {
    items[slot].due = due;
    items[slot].queued = true;
    heap.push_back({due, seq++, slot, items[slot].gen});
    std::push_heap(heap.begin(), heap.end(), later);
  }

  // Frees a slot; its heap entry (if any) turns stale. The callback and the
  // coroutine frame are destroyed last: their destructors may schedule again.
  void release(uint32_t slot) {
    Item& it = items[slot];
    if (!it.live) return;
    if (it.kind == Kind::Step && it.handle && it.running) {
      it.killed = true;  // the step's own code is on the stack: finish it when it suspends
      return;
    }
    Step::Handle h = it.handle;
    Fn fn = std::move(it.fn);
    it.handle = {};
    it.fn = nullptr;
    it.name.clear();
    it.owner_alive.reset();
    it.live = false;
    if (++it.gen == 0) it.gen = 1;
    --live;
    if (it.queued) ++stale;
    it.queued = false;
    if (std::vector<uint32_t>* owned_now = find_owned(it.owner)) {
      auto& v = *owned_now;
      auto f = std::find(v.begin(), v.end(), slot);
      if (f != v.end()) {
        *f = v.back();
        v.pop_back();
      }
    }
    it.owner = nullptr;
    free_slots.push_back(slot);
    maybe_compact();
    if (h) h.destroy();
  }

  void maybe_compact() {
    if (stale < 64 || stale < live * 2) return;
    heap.erase(
        std::remove_if(heap.begin(), heap.end(), [&](const Entry& e) { return items[e.slot].gen != e.gen; }),
        heap.end());
    std::make_heap(heap.begin(), heap.end(), later);
    stale = 0;
  }

  void drop_stale_top() {
    while (!heap.empty() && items[heap.front().slot].gen != heap.front().gen) {
      std::pop_heap(heap.begin(), heap.end(), later);
      heap.pop_back();
      if (stale) --stale;
    }
  }

  template <class Pred>
  void release_owned(Behaviour* owner, Pred pred) {
    const std::vector<uint32_t>* list = find_owned(owner);
    if (!list) return;
    // release() edits the list: work on a copy of the matching slots.
    std::vector<uint32_t> matching;
    for (uint32_t s : *list)
      if (pred(items[s])) matching.push_back(s);
    for (uint32_t s : matching) release(s);
  }

  // Runs a step until it next waits or ends.
  void resume(uint32_t slot);
};

thread_local Scheduler* t_current = nullptr;

// Sets the scheduler that waits report to, restoring the outer one even if a callback throws.
struct CurrentScheduler {
  explicit CurrentScheduler(Scheduler* s) : outer(t_current) { t_current = s; }
  ~CurrentScheduler() { t_current = outer; }
  Scheduler* outer;
};

Scheduler::Impl* Scheduler::make_impl() {
  impl_ = std::make_shared<Impl>();
  return impl_.get();
}

void Scheduler::set_clock(const Clock* clock) {
  impl()->clock = clock;
}

uint64_t Scheduler::invoke(Behaviour* owner, double delay, Fn fn, std::string name) {
  Impl& m = *impl();
  if (owner && !owner->alive()) return 0;
  const uint32_t s = m.alloc(Impl::Kind::Call, owner);
  m.items[s].fn = std::move(fn);
  m.items[s].name = std::move(name);
  m.push(s, to_tick(m.now() + clean_delay(delay)));
  return (uint64_t{m.items[s].gen} << 32) | s;
}

uint64_t Scheduler::invoke_repeating(Behaviour* owner, double first, double every, Fn fn, std::string name) {
  Impl& m = *impl();
  if (owner && !owner->alive()) return 0;
  const uint32_t s = m.alloc(Impl::Kind::Repeat, owner);
  Impl::Item& it = m.items[s];
  it.fn = std::move(fn);
  it.name = std::move(name);
  it.every = std::max(to_tick(every == every ? every : 0), to_tick(kFrameSeconds));
  m.push(s, to_tick(m.now() + clean_delay(first)));
  return (uint64_t{it.gen} << 32) | s;
}

void Scheduler::cancel_invoke(Behaviour* owner) {
  impl()->release_owned(owner, [](const Impl::Item& it) { return it.kind != Impl::Kind::Step; });
}

void Scheduler::cancel_invoke(Behaviour* owner, const std::string& name) {
  impl()->release_owned(owner,
                        [&](const Impl::Item& it) { return it.kind != Impl::Kind::Step && it.name == name; });
}

bool Scheduler::is_invoking(Behaviour* owner) const {
  const Impl& m = *impl();
  auto o = m.by_owner.find(owner);
  if (o == m.by_owner.end()) return false;
  for (uint32_t s : o->second)
    if (m.items[s].kind != Impl::Kind::Step) return true;
  return false;
}

bool Scheduler::is_invoking(Behaviour* owner, const std::string& name) const {
  const Impl& m = *impl();
  auto o = m.by_owner.find(owner);
  if (o == m.by_owner.end()) return false;
  for (uint32_t s : o->second)
    if (m.items[s].kind != Impl::Kind::Step && m.items[s].name == name) return true;
  return false;
}

void Scheduler::start(Behaviour* owner, Step step) {
  Step::Handle h = step.release();
  if (!h) return;
  Impl& m = *impl();
  if (owner && !owner->alive()) {
    h.destroy();
    return;
  }
  const uint32_t s = m.alloc(Impl::Kind::Step, owner);
  m.items[s].handle = h;
  h.promise().step_id = (uint64_t{m.items[s].gen} << 32) | s;
  CurrentScheduler current(this);
  m.resume(s);
}

void Scheduler::Impl::resume(uint32_t slot) {
  Step::Handle h = items[slot].handle;
  items[slot].running = true;
  h.resume();              // waits reach this scheduler through t_current
  Item& it = items[slot];  // the pool may have grown during the step
  it.running = false;
  if (it.killed || h.done()) {
    it.killed = false;
    release(slot);
  }
}

void Scheduler::stop_steps(Behaviour* owner) {
  impl()->release_owned(owner, [](const Impl::Item& it) { return it.kind == Impl::Kind::Step; });
}

bool Scheduler::has_steps(Behaviour* owner) const {
  const Impl& m = *impl();
  auto o = m.by_owner.find(owner);
  if (o == m.by_owner.end()) return false;
  for (uint32_t s : o->second)
    if (m.items[s].kind == Impl::Kind::Step && !m.items[s].killed) return true;
  return false;
}

void Scheduler::forget(Behaviour* owner) {
  Impl& m = *impl();
  if (!m.find_owned(owner)) return;
  m.release_owned(owner, [](const Impl::Item&) { return true; });
  // Looked up again: what release() destroyed may have scheduled or forgotten meanwhile.
  const std::vector<uint32_t>* left = m.find_owned(owner);
  if (left && left->empty()) m.by_owner.erase(owner);
}

void Scheduler::schedule_resume(std::coroutine_handle<Step::promise_type> h, double delay) {
  Impl& m = *impl();
  const uint64_t id = h.promise().step_id;
  const uint32_t s = static_cast<uint32_t>(id);
  if (id == 0 || s >= m.items.size() || m.items[s].gen != static_cast<uint32_t>(id >> 32) ||
      !m.items[s].live) {
    log::error("a timed step waited without being started by the scheduler; it stays suspended");
    return;
  }
  if (m.items[s].killed) return;  // destroyed once it is back in resume()
  m.push(s, to_tick(m.now() + clean_delay(delay)));
}

void WaitSeconds::await_suspend(std::coroutine_handle<Step::promise_type> h) {
  Scheduler* s = t_current ? t_current : &Engine::get().scheduler();
  s->schedule_resume(h, seconds);
}

double Scheduler::run_due(double now) {
  Impl& m = *impl();
  m.last_now = now;
  const int64_t now_tick = to_tick(now);
  CurrentScheduler current(this);
  struct Pass {
    bool& flag;
    bool outer;
    ~Pass() { flag = outer; }
  } pass{m.in_pass, m.in_pass};
  m.in_pass = true;
  size_t runs = 0;
  m.drop_stale_top();
  const double due_before =
      m.heap.empty() ? INFINITY : static_cast<double>(m.heap.front().due) / kTicksPerSecond;
  while (true) {
    m.drop_stale_top();
    if (m.heap.empty() || m.heap.front().due > now_tick + 1) break;
    if (++runs > kMaxRunsPerPass) {
      log::error("scheduler: too many callbacks due in one frame; the rest wait for the next");
      break;
    }
    const Impl::Entry e = m.heap.front();
    std::pop_heap(m.heap.begin(), m.heap.end(), Impl::later);
    m.heap.pop_back();
    Impl::Item& it = m.items[e.slot];
    it.queued = false;
    if (m.owner_dead(it)) {
      m.release(e.slot);
      continue;
    }
    switch (it.kind) {
      case Impl::Kind::Call: {
        Fn fn = std::move(it.fn);
        m.release(e.slot);  // is_invoking is false inside the call
        if (fn) fn();
        break;
      }
      case Impl::Kind::Repeat: {
        Fn fn = std::move(it.fn);
        const int64_t every = it.every;
        const int64_t due = it.due;
        const uint32_t gen = it.gen;
        if (fn) fn();
        Impl::Item& again = m.items[e.slot];
        if (again.live && again.gen == gen) {
          again.fn = std::move(fn);
          int64_t next = due + every;
          if (next <= now_tick + 1) next = now_tick + every;  // missed beats are skipped, not bunched
          m.push(e.slot, next);
        }
        break;
      }
      case Impl::Kind::Step:
        m.resume(e.slot);
        break;
    }
  }
  return due_before;
}

void Scheduler::wake_at_frame(uint64_t frame) {
  frame_ask_ = frame_asked_ ? std::min(frame_ask_, frame) : frame;
  frame_asked_ = true;
}

bool Scheduler::take_frame_ask(uint64_t& frame) {
  if (!frame_asked_) return false;
  frame = frame_ask_;
  frame_asked_ = false;
  frame_ask_ = UINT64_MAX;
  return true;
}

double Scheduler::next_due() const {
  Impl& m = *const_cast<Scheduler*>(this)->impl();
  m.drop_stale_top();
  if (m.heap.empty()) return INFINITY;
  return static_cast<double>(m.heap.front().due) / kTicksPerSecond;
}

size_t Scheduler::pending() const {
  return impl()->live;
}

void Scheduler::clear() {
  Impl& m = *impl();
  for (uint32_t s = 0; s < m.items.size(); ++s)
    if (m.items[s].live) m.release(s);
  m.heap.clear();
  m.stale = 0;
  m.by_owner.clear();
  frame_asked_ = false;
  frame_ask_ = UINT64_MAX;
}

}  // namespace eng
