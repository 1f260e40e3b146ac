// BackgroundWorker: runs one job on a background thread and hands its end
// back to the owner's thread, which calls Update() (once a frame, say).
//
// Threads: RunWorkerAsync, CancelAsync, IsBusy and Update belong to the
// owner's thread; DoWork handlers run on the job's thread; handlers may be
// added and removed from any thread. The job's thread is detached and never
// keeps the program alive. What both threads share (_isCanceled, _doWorkArgs)
// lives in a block held by the worker and by the job alike, so destroying a
// busy worker is safe: the job is asked to cancel, runs to its end alone and
// its result is dropped. A DoWork handler must not touch the sender after
// its owner destroyed it.
#pragma once
#include <any>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace Pelmora::Threading {

class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class DoWorkEventArgs {
 public:
  explicit DoWorkEventArgs(std::any argument = {}, std::function<bool()> canceled = {})
      : Argument(std::move(argument)),
        _canceled(canceled ? std::move(canceled) : std::function<bool()>([] { return false; })) {}

  std::any Argument;
  std::any Result;
  std::exception_ptr Error;
  // Asks the worker each time: the job polls it to stop early.
  bool IsCanceled() const { return _canceled(); }

  std::function<bool()> _canceled;
};

class RunWorkerCompletedEventArgs {
 public:
  RunWorkerCompletedEventArgs(std::any result, std::exception_ptr error, bool canceled)
      : Result(std::move(result)), Error(std::move(error)), IsCanceled(canceled) {}

  std::any Result;
  std::exception_ptr Error;
  bool IsCanceled;
};

// sender holds the BackgroundWorker* that raised the event.
using DoWorkEventHandler = std::function<void(const std::any& sender, DoWorkEventArgs& e)>;
using RunWorkerCompletedEventHandler =
    std::function<void(const std::any& sender, RunWorkerCompletedEventArgs& e)>;

// A list of handlers. Adding and removing swap in a new copy of the whole
// list by compare-and-swap, so any thread may do it while another raises
// the event on the copy it loaded. (The shared_ptr atomics, not
// std::atomic<std::shared_ptr>: GCC 12's form of that trips ThreadSanitizer.)
template <class Handler>
class Event {
 public:
  using Id = uint64_t;
  using List = std::vector<std::pair<Id, Handler>>;

  Id operator+=(Handler h) {
    const Id id = next_id_.fetch_add(1, std::memory_order_relaxed);
    update([&](List& l) { l.emplace_back(id, h); });
    return id;
  }
  void operator-=(Id id) {
    update([&](List& l) { std::erase_if(l, [id](const auto& e) { return e.first == id; }); });
  }
  bool empty() const {
    auto l = snapshot();
    return !l || l->empty();
  }
  std::shared_ptr<const List> snapshot() const {
    return std::atomic_load_explicit(&list_, std::memory_order_acquire);
  }

 private:
  template <class Change>
  void update(Change change) {
    std::shared_ptr<const List> seen = snapshot();
    for (;;) {
      auto next = std::make_shared<List>(seen ? *seen : List{});
      change(*next);
      if (std::atomic_compare_exchange_weak_explicit(&list_, &seen,
                                                     std::shared_ptr<const List>(std::move(next)),
                                                     std::memory_order_acq_rel, std::memory_order_acquire))
        return;
    }
  }

  std::shared_ptr<const List> list_;  // read and changed only through the atomic functions
  std::atomic<Id> next_id_{1};
};

class BackgroundWorker {
  // Shared by the worker and its job's thread; outlives whichever ends first.
  struct Shared {
    std::atomic<bool> isCanceled{false};
    std::atomic<DoWorkEventArgs*> doWorkArgs{nullptr};  // owned once set
    ~Shared() { delete doWorkArgs.load(std::memory_order_acquire); }
  };

 public:
  BackgroundWorker() = default;
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  Event<DoWorkEventHandler> DoWork;
  Event<RunWorkerCompletedEventHandler> RunWorkerCompleted;

  bool IsBusy() const { return _thread.has_value(); }
  void RunWorkerAsync() { RunWorkerAsync(std::any()); }
  // Throws InvalidOperationException while busy.
  void RunWorkerAsync(std::any argument);
  void CancelAsync();
  // Owner's thread: delivers the completion once the job has ended.
  void Update();

 private:
  static void OnBackgroundWork(std::shared_ptr<Shared> shared, BackgroundWorker* sender,
                               std::shared_ptr<const Event<DoWorkEventHandler>::List> handlers, std::any arg);

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();

 public:
  // The running job's thread (its id: the thread itself is detached); set from start until the completion.
  std::optional<std::thread::id> _thread;
  // Set by the job's thread when the job has ended (release), read by Update (acquire).
  std::atomic<DoWorkEventArgs*>& _doWorkArgs = shared_->doWorkArgs;
  std::atomic<bool>& _isCanceled = shared_->isCanceled;
};

}  // namespace Pelmora::Threading
