// BackgroundWorker: results, errors and cancels delivered at Update(), the
// busy rules, the thread's name, handler lists changed from many threads,
// a worker destroyed while its job runs, and the loop woken by a finished job.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Pelmora/Threading/BackgroundWorker.h"
#include "platform/services.h"

namespace {

using namespace Pelmora::Threading;
using namespace std::chrono_literals;

// Calls Update() until a completion arrives (or 5 s pass); returns it.
std::optional<RunWorkerCompletedEventArgs> RunToCompletion(BackgroundWorker& w) {
  std::optional<RunWorkerCompletedEventArgs> got;
  // The handler runs inside the Update() calls below, on this thread, so `got` needs no lock. The
  // sender must hold exactly a BackgroundWorker*; with any other type the any_cast throws and the
  // test fails.
  auto id = w.RunWorkerCompleted += [&](const std::any& sender, RunWorkerCompletedEventArgs& e) {
    EXPECT_EQ(std::any_cast<BackgroundWorker*>(sender), &w);
    got = e;
  };
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!got && std::chrono::steady_clock::now() < deadline) {
    w.Update();
    std::this_thread::sleep_for(1ms);
  }
  // The handler captures the local `got` by reference, so it has to leave the list before the
  // return. A worker may be run again afterwards, as the error test does, and the old handler
  // would then write to a dead variable.
  w.RunWorkerCompleted -= id;
  return got;
}

// A one-way gate between the test and a job.
struct Gate {
  // Atomic because one thread opens it while another polls. It starts closed and is never closed
  // again, so a wait() that comes after the opening returns at once.
  std::atomic<bool> open{false};
  void wait() const {
    while (!open.load()) std::this_thread::sleep_for(100us);
  }
};

TEST(BackgroundWorker, ResultIsDeliveredOnTheOwnersThread) {
  BackgroundWorker w;
  std::atomic<std::thread::id> job_thread;
  w.DoWork += [&](const std::any&, DoWorkEventArgs& e) {
    job_thread = std::this_thread::get_id();
    e.Result = std::any_cast<int>(e.Argument) * 2;
  };
  EXPECT_FALSE(w.IsBusy());
  w.RunWorkerAsync(21);
  // Holds even if the job has already finished, since only Update() ends the busy state and it has
  // not been called yet.
  EXPECT_TRUE(w.IsBusy());
  auto done = RunToCompletion(w);
  ASSERT_TRUE(done);
  EXPECT_EQ(std::any_cast<int>(done->Result), 42);
  EXPECT_FALSE(done->Error);
  EXPECT_FALSE(done->IsCanceled);
  EXPECT_NE(job_thread.load(), std::this_thread::get_id());
  EXPECT_FALSE(w.IsBusy());
  // The finished job's arguments are parked here until Update() takes them. Other tests poll this
  // pointer for non-null to learn that a job has ended without delivering it.
  EXPECT_EQ(w._doWorkArgs.load(), nullptr);
}

TEST(BackgroundWorker, NothingIsDeliveredBeforeTheJobEnds) {
  BackgroundWorker w;
  Gate gate;
  w.DoWork += [&](const std::any&, DoWorkEventArgs&) { gate.wait(); };
  int completions = 0;
  w.RunWorkerCompleted += [&](const std::any&, RunWorkerCompletedEventArgs&) { ++completions; };
  w.RunWorkerAsync();
  // Twenty passes with a pause of 1 ms give a premature completion time to show up while the gate
  // still holds the job.
  for (int i = 0; i < 20; ++i) {
    w.Update();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(w.IsBusy());
  gate.open = true;
  while (w.IsBusy()) w.Update();
  EXPECT_EQ(completions, 1);
  w.Update();
  EXPECT_EQ(completions, 1);  // once only
}

TEST(BackgroundWorker, AnErrorInTheJobIsDeliveredAndTheWorkerIsIdleAgain) {
  BackgroundWorker w;
  w.DoWork += [](const std::any&, DoWorkEventArgs& e) {
    e.Result = 1;
    throw std::runtime_error("disk full");
  };
  w.RunWorkerAsync();
  auto done = RunToCompletion(w);
  // The optional is tested first, so a timeout fails the assertion instead of reading an empty
  // value.
  ASSERT_TRUE(done && done->Error);
  // An exception_ptr can only be examined by rethrowing it. An error of another type would pass
  // this catch and fail the test.
  try {
    std::rethrow_exception(done->Error);
  } catch (const std::runtime_error& ex) {
    EXPECT_STREQ(ex.what(), "disk full");
  }
  EXPECT_FALSE(w.IsBusy());
  // The same handler throws again, so this second completion also carries an error; only its
  // arrival is checked.
  w.RunWorkerAsync();  // may start again
  EXPECT_TRUE(RunToCompletion(w));
}

TEST(BackgroundWorker, CancelWhileRunningIsSeenByTheJobAndTheCompletion) {
  BackgroundWorker w;
  std::atomic<bool> job_saw_cancel{false};
  // Used the other way round from the previous gate: the job opens it and the test waits, which
  // places the cancel inside the running job and not before its start.
  Gate started;
  w.DoWork += [&](const std::any&, DoWorkEventArgs& e) {
    started.open = true;
    while (!e.IsCanceled()) std::this_thread::sleep_for(100us);
    job_saw_cancel = true;
    e.Result = std::string("stopped early");
  };
  w.RunWorkerAsync();
  started.wait();
  w.CancelAsync();
  auto done = RunToCompletion(w);
  ASSERT_TRUE(done);
  EXPECT_TRUE(job_saw_cancel);
  EXPECT_TRUE(done->IsCanceled);
  EXPECT_EQ(std::any_cast<std::string>(done->Result), "stopped early");
  EXPECT_FALSE(w._isCanceled.load());  // cleared with the completion
}

TEST(BackgroundWorker, CancelAfterTheJobEndedStillMarksTheCompletion) {
  // The flag is read when the completion is built, whatever the job did.
  BackgroundWorker w;
  w.DoWork += [](const std::any&, DoWorkEventArgs& e) { e.Result = 5; };
  w.RunWorkerAsync();
  while (!w._doWorkArgs.load()) std::this_thread::sleep_for(100us);
  // The job has stored its arguments but no Update() has run, so the worker still counts as busy
  // and accepts the cancel. The result 5 must survive it.
  w.CancelAsync();
  auto done = RunToCompletion(w);
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->IsCanceled);
  EXPECT_EQ(std::any_cast<int>(done->Result), 5);
}

TEST(BackgroundWorker, CancelOnAnIdleWorkerChangesNothing) {
  BackgroundWorker w;
  w.CancelAsync();
  EXPECT_FALSE(w._isCanceled.load());
  EXPECT_FALSE(w.IsBusy());
  std::atomic<bool> ran{false};
  // True only if the handler ran and saw no cancel, so a request made while idle must not leak
  // into the next job.
  w.DoWork += [&](const std::any&, DoWorkEventArgs& e) { ran = !e.IsCanceled(); };
  w.RunWorkerAsync();
  auto done = RunToCompletion(w);
  ASSERT_TRUE(done);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(done->IsCanceled);
}

TEST(BackgroundWorker, ASecondStartBeforeTheCompletionFails) {
  BackgroundWorker w;
  std::atomic<int> runs{0};
  w.DoWork += [&](const std::any&, DoWorkEventArgs& e) {
    ++runs;
    // Echoing the argument tells the runs apart: a delivered 1 is the first job, a 2 would mean
    // the refused start had replaced it.
    e.Result = e.Argument;
  };
  w.RunWorkerAsync(1);
  while (!w._doWorkArgs.load()) std::this_thread::sleep_for(100us);  // ended, not yet delivered
  try {
    w.RunWorkerAsync(2);
    FAIL() << "second start was accepted";
  } catch (const InvalidOperationException& ex) {
    EXPECT_STREQ(ex.what(), "Background Worker is already running");
  }
  // Covers the overload without an argument, and that the exception can be caught as a
  // std::logic_error.
  EXPECT_THROW(w.RunWorkerAsync(), std::logic_error);
  auto done = RunToCompletion(w);
  ASSERT_TRUE(done);
  EXPECT_EQ(std::any_cast<int>(done->Result), 1);  // the first job is untouched
  EXPECT_EQ(runs.load(), 1);
}

TEST(BackgroundWorker, WithoutCompletionHandlersUpdateStillEndsTheJob) {
  BackgroundWorker w;
  w.DoWork += [](const std::any&, DoWorkEventArgs&) {};
  w.RunWorkerAsync();
  // RunToCompletion would add a completion handler and spoil the case, so IsBusy() is polled here
  // instead.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (w.IsBusy() && std::chrono::steady_clock::now() < deadline) w.Update();
  EXPECT_FALSE(w.IsBusy());
}

TEST(BackgroundWorker, AJobWithNoHandlerEndsAtOnce) {
  BackgroundWorker w;
  w.RunWorkerAsync(7);
  auto done = RunToCompletion(w);
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->Result.has_value());
  EXPECT_FALSE(done->Error);
  EXPECT_FALSE(w.IsBusy());
}

TEST(BackgroundWorker, AFailingCompletionHandlerDoesNotStickTheWorker) {
  BackgroundWorker w;
  w.DoWork += [](const std::any&, DoWorkEventArgs&) {};
  int later = 0;
  // Registered before the counting handler, so `later` reaching 1 shows that the rest of the list
  // still runs after a throw. An exception escaping Update() would fail the test too.
  w.RunWorkerCompleted +=
      [](const std::any&, RunWorkerCompletedEventArgs&) { throw std::runtime_error("bad"); };
  w.RunWorkerCompleted += [&](const std::any&, RunWorkerCompletedEventArgs&) { ++later; };
  w.RunWorkerAsync();
  while (w.IsBusy()) w.Update();
  EXPECT_EQ(later, 1);
}

TEST(BackgroundWorker, TheJobsThreadIsNamedAfterItsId) {
  BackgroundWorker w;
  std::string name, want;
  w.DoWork += [&](const std::any&, DoWorkEventArgs&) {
    // Linux limits a thread name to 16 bytes with its terminator, and pthread_getname_np fails on
    // a smaller buffer.
    char buf[16] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    name = buf;
    // The name uses the kernel's thread id, which is not the value of pthread_self(), so it must
    // be read on the job's own thread.
    want = "tBgW" + std::to_string(static_cast<long>(syscall(SYS_gettid)));
  };
  w.RunWorkerAsync();
  ASSERT_TRUE(RunToCompletion(w));  // the hand-over orders these writes before our reads
  EXPECT_EQ(name, want);
}

TEST(BackgroundWorker, HandlersChangeSafelyFromManyThreads) {
  BackgroundWorker w;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      // Each thread adds 200 handlers and removes those of odd i by the id it just received,
      // leaving 100. Eight threads leave 800; a lost add or a wrong removal would change that
      // count.
      for (int i = 0; i < 200; ++i) {
        auto id = w.DoWork += [&](const std::any&, DoWorkEventArgs&) { ++calls; };
        if (i % 2) w.DoWork -= id;
      }
    });
  for (auto& t : threads) t.join();
  ASSERT_EQ(w.DoWork.snapshot()->size(), 8u * 100u);
  w.RunWorkerAsync();
  ASSERT_TRUE(RunToCompletion(w));
  EXPECT_EQ(calls.load(), 800);
}

TEST(BackgroundWorker, DestroyedWhileTheJobRunsIsSafe) {
  // Declared outside the inner block because the job still writes to them after the worker is
  // gone.
  std::atomic<bool> saw_cancel{false}, finished{false};
  Gate started;
  {
    BackgroundWorker w;
    w.DoWork += [&](const std::any&, DoWorkEventArgs& e) {
      started.open = true;
      while (!e.IsCanceled()) std::this_thread::sleep_for(100us);
      saw_cancel = true;
      e.Result = std::vector<int>(1000, 1);  // dropped with the worker's shared state
      // Set last, since the test may return as soon as it sees this flag and the job must not
      // touch the test's locals after that.
      finished = true;
    };
    w.RunWorkerAsync();
    // Ensures the block ends, and the worker is destroyed, in the middle of the job. Nothing here
    // calls CancelAsync(), so the cancel the job sees comes from the destruction.
    started.wait();
  }
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!finished && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(saw_cancel);
  EXPECT_TRUE(finished);
}

// Stands in for the window loop's wake-up, installed for one test.
class Waker {
 public:
  Waker() {
    // Wake-ups can come from other threads, hence the mutex around the count.
    eng::Services::set_waker([this] {
      std::lock_guard lock(mu_);
      ++wakes_;
      cv_.notify_all();
    });
  }
  // The installed callback captures `this`, so it must be removed before the object goes away.
  ~Waker() { eng::Services::set_waker(nullptr); }
  int wakes() {
    std::lock_guard lock(mu_);
    return wakes_;
  }
  // Waits (5 s at most) for more than `seen` wake-ups.
  bool WokenAfter(int seen) {
    std::unique_lock lock(mu_);
    // The predicate looks at the count first, so a wake-up that came before the wait is not
    // missed.
    return cv_.wait_for(lock, 5s, [&] { return wakes_ > seen; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int wakes_ = 0;
};

TEST(BackgroundWorker, AFinishedJobWakesTheLoopWithItsEndReady) {
  Waker waker;
  BackgroundWorker w;
  Gate go;
  w.DoWork += [&](const std::any&, DoWorkEventArgs& e) {
    go.wait();
    e.Result = 42;
  };
  std::optional<int> got;
  w.RunWorkerCompleted += [&](const std::any&, RunWorkerCompletedEventArgs& e) { got = std::any_cast<int>(e.Result); };
  w.RunWorkerAsync();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(waker.wakes(), 0) << "woken before the job ended";
  go.open = true;
  ASSERT_TRUE(waker.WokenAfter(0));
  // A single call must be enough: the job's end has to be stored before the wake-up is sent, or
  // the loop could wake, find nothing and sleep again.
  w.Update();  // one pass of the woken loop hands it over
  EXPECT_EQ(got, 42);
  EXPECT_FALSE(w.IsBusy());

  // A service answer posted from another thread wakes it too.
  const int seen = waker.wakes();
  std::thread([] { eng::Services::post([] {}); }).join();
  EXPECT_TRUE(waker.WokenAfter(seen));
  // Exactly one entry was queued, the empty one posted above; the worker's own completion does not
  // pass through this queue.
  EXPECT_EQ(eng::Services::run_posted(), 1u);
}

}  // namespace
