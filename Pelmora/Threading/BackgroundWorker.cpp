// BackgroundWorker: the job's thread, its name, the hand-over and the
// completion on the owner's thread.
#include "Pelmora/Threading/BackgroundWorker.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include <fmt/format.h>

#include "platform/files.h"
#include "platform/services.h"

namespace Pelmora::Threading {

namespace {

// "tBgW" and the kernel's thread id; Linux keeps 15 characters of a name
// (ids up to 4194304 give at most 11).
void NameThisThread() {
  std::string name = "tBgW" + std::to_string(static_cast<long>(::syscall(SYS_gettid)));
  if (name.size() > 15) name.resize(15);
  pthread_setname_np(pthread_self(), name.c_str());
}

}  // namespace

BackgroundWorker::~BackgroundWorker() {
  // A job still running learns it is no longer wanted; it ends alone.
  if (IsBusy()) _isCanceled.store(true, std::memory_order_relaxed);
}

void BackgroundWorker::RunWorkerAsync(std::any argument) {
  if (IsBusy()) throw InvalidOperationException("Background Worker is already running");
  _isCanceled.store(false, std::memory_order_relaxed);
  std::thread t(&BackgroundWorker::OnBackgroundWork, shared_, this, DoWork.snapshot(), std::move(argument));
  _thread = t.get_id();
  t.detach();
}

void BackgroundWorker::CancelAsync() {
  if (IsBusy()) _isCanceled.store(true, std::memory_order_relaxed);
}

void BackgroundWorker::OnBackgroundWork(std::shared_ptr<Shared> shared, BackgroundWorker* sender,
                                        std::shared_ptr<const Event<DoWorkEventHandler>::List> handlers,
                                        std::any arg) {
  NameThisThread();
  // The arguments ask the shared block, not the worker, which may be gone by then.
  std::weak_ptr<Shared> weak = shared;
  auto* args = new DoWorkEventArgs(std::move(arg), [weak] {
    auto s = weak.lock();
    return !s || s->isCanceled.load(std::memory_order_relaxed);
  });
  // With no handler the job is empty and ends at once (the completion still comes,
  // so the worker does not stay busy for good).
  if (handlers && !args->IsCanceled()) {
    const std::any self(sender);
    try {
      for (const auto& [id, h] : *handlers) h(self, *args);
    } catch (...) {
      args->Error = std::current_exception();
    }
  }
  shared->doWorkArgs.store(args, std::memory_order_release);
  eng::Services::wake();  // a sleeping loop hands the end over now, not at its next tick
}

void BackgroundWorker::Update() {
  if (!IsBusy()) return;
  DoWorkEventArgs* done = _doWorkArgs.load(std::memory_order_acquire);
  if (!done) return;
  auto handlers = RunWorkerCompleted.snapshot();
  if (handlers && !handlers->empty()) {
    RunWorkerCompletedEventArgs e(done->Result, done->Error, done->IsCanceled());
    const std::any self(this);
    for (const auto& [id, h] : *handlers) {
      try {
        h(self, e);
      } catch (const std::exception& ex) {
        eng::log::error(fmt::format("BackgroundWorker: a completion handler failed: {}", ex.what()));
      } catch (...) {
        eng::log::error("BackgroundWorker: a completion handler failed");
      }
    }
  }
  _thread.reset();
  delete _doWorkArgs.exchange(nullptr, std::memory_order_acq_rel);
  _isCanceled.store(false, std::memory_order_relaxed);
}

}  // namespace Pelmora::Threading
