// The installed platform services and the main-loop queue their answers come
// through. Every slot of the installed set is filled: a slot left empty gets
// a null service that does nothing and answers "no" (no network, no advert
// ready, sign-in fails), so the game calls without checking.
#include "platform/services.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace eng {

// Holds the process-wide service set and the queue that carries answers back to the main loop.
// Null services answer through the same queue, so a caller's callback never runs inside the call
// that asked, just as with a real answer. post appends under the mutex and then wakes the loop;
// run_posted takes the whole batch and runs it with the mutex released. drop_posted empties the
// queue without running anything.
const char* AdFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      break;
  }
  return "rewarded";
}

namespace {

class NullAds : public AdService {
 public:
  void initialize(const std::string&) override {}
  void set_events(AdEvents) override {}
  void load_banner(const std::string&, BannerPosition, bool, const AdRequest&) override {}
  void show_banner(bool) override {}
  void destroy_banner() override {}
  bool banner_showing() const override { return false; }
  void load_interstitial(const std::string&, const AdRequest&) override {}
  void destroy_interstitial() override {}
  bool interstitial_ready() const override { return false; }
  // on_closed still runs though no advert appears, so a game flow that continues from it is not
  // left hanging.
  void show_interstitial(std::function<void()> on_closed) override {
    if (on_closed) Services::post(std::move(on_closed));
  }
  void load_rewarded(const std::string&, const AdRequest&) override {}
  bool rewarded_ready() const override { return false; }
  // Reports false, so a caller that pays out on true gives no reward.
  void show_rewarded(std::function<void(bool)> on_closed) override {
    if (on_closed) Services::post([cb = std::move(on_closed)] { cb(false); });
  }
};

class NullGame : public GameService {
 public:
  void sign_in(std::function<void(bool)> done) override {
    if (done) Services::post([cb = std::move(done)] { cb(false); });
  }
  bool signed_in() const override { return false; }
  void report_score(const std::string&, long long) override {}
  void show_leaderboard(const std::string&) override {}
  void unlock_achievement(const std::string&) override {}
  void increment_event(const std::string&, int) override {}
  void save_game(const std::string&, const std::string&, std::function<void(bool)> done) override {
    if (done) Services::post([cb = std::move(done)] { cb(false); });
  }
  void load_game(const std::string&, std::function<void(bool, std::string)> done) override {
    if (done) Services::post([cb = std::move(done)] { cb(false, std::string()); });
  }
  bool available() const override { return false; }
};

class NullAnalytics : public Analytics {
 public:
  void check_dependencies(std::function<void(bool)> done) override {
    if (done) Services::post([cb = std::move(done)] { cb(false); });
  }
  void set_collection(bool) override {}
  void set_user_property(const std::string&, const std::string&) override {}
  void set_user_id(const std::string&) override {}
  void set_session_timeout(double) override {}
  void log_event(const std::string&, const std::string&) override {}
};

class NullShare : public ShareSheet {
 public:
  void share(const std::string&, const std::string&, const std::string&, Done done) override {
    if (done) Services::post([cb = std::move(done)] { cb(ShareResult::NotShared, std::string()); });
  }
};

class NullPicker : public PicturePicker {
 public:
  // The empty path is the same answer as a cancelled pick, so callers need no separate case for a
  // missing picker.
  void pick(bool, int, std::function<void(std::string)> done) override {
    if (done) Services::post([cb = std::move(done)] { cb(std::string()); });
  }
};

class NullToasts : public Toasts {
 public:
  void show(const std::string&, int) override {}
};

class NullVibration : public Vibration {
 public:
  void vibrate() override {}
};

class NullNetwork : public Network {
 public:
  bool reachable() const override { return false; }
};

class NullBrowser : public Browser {
 public:
  void open_url(const std::string&) override {}
};

class NullPackages : public PackageQuery {
 public:
  bool has_launch_intent(const std::string&) const override { return false; }
};

class NullDownload : public WebDownload {
 public:
  void fetch_picture(const std::string&, std::function<void(std::shared_ptr<Bitmap>)> done) override {
    if (done) Services::post([cb = std::move(done)] { cb(nullptr); });
  }
};

class NullDevice : public DeviceId {
 public:
  std::string unique_identifier() override { return {}; }
};

// Only an empty slot is touched, so a caller may install a partial set. Null has to be named at
// the call, since it cannot be deduced from the slot.
template <class T, class Null>
void fill(std::shared_ptr<T>& slot) {
  if (!slot) slot = std::make_shared<Null>();
}

ServiceSet complete(ServiceSet set) {
  fill<AdService, NullAds>(set.ads);
  fill<GameService, NullGame>(set.game);
  fill<Analytics, NullAnalytics>(set.analytics);
  fill<ShareSheet, NullShare>(set.share);
  fill<PicturePicker, NullPicker>(set.picker);
  fill<Toasts, NullToasts>(set.toasts);
  fill<Vibration, NullVibration>(set.vibration);
  fill<Network, NullNetwork>(set.network);
  fill<Browser, NullBrowser>(set.browser);
  fill<PackageQuery, NullPackages>(set.packages);
  fill<WebDownload, NullDownload>(set.download);
  fill<DeviceId, NullDevice>(set.device);
  return set;
}

// Built on first use, so it is ready even for code that runs during static initialisation.
ServiceSet& installed() {
  static ServiceSet set = complete({});
  return set;
}

struct PostQueue {
  std::mutex mu;
  std::vector<std::function<void()>> pending;
  // Stored under mu after each change of pending. A reader without the lock may see a slightly old
  // count, which at worst leaves a new post for a later run_posted.
  std::atomic<size_t> waiting{0};  // pending.size(), readable without the lock
  std::shared_ptr<const std::function<void()>> waker;  // through the shared_ptr atomics only
};

PostQueue& queue() {
  static PostQueue* q = new PostQueue;  // never destroyed: a late thread may still post
  return *q;
}

}  // namespace

ServiceSet& Services::get() {
  return installed();
}

// Assigns into the same object, so a reference from get() stays valid and shows the new services.
// A slot the new set leaves empty gets a null service rather than keeping the previous one. A
// shared_ptr copied out earlier keeps its old service alive.
void Services::install(ServiceSet set) {
  installed() = complete(std::move(set));
}

void Services::post(std::function<void()> fn) {
  // An empty function is refused here because calling it in run_posted would throw
  // std::bad_function_call.
  if (!fn) return;
  PostQueue& q = queue();
  {
    std::lock_guard lock(q.mu);
    q.pending.push_back(std::move(fn));
    q.waiting.store(q.pending.size(), std::memory_order_release);
  }
  // Called after the lock is released: the waker may itself post, or rouse a loop that takes the
  // lock at once, and mu is not recursive.
  wake();
}

void Services::wake() {
  // w is an own reference to the waker, so it stays alive through the call even if another thread
  // replaces it in set_waker meanwhile.
  if (auto w = std::atomic_load_explicit(&queue().waker, std::memory_order_acquire)) (*w)();
}

void Services::set_waker(std::function<void()> waker) {
  // An empty function is stored as a null pointer, so wake() has a single test to make and never
  // calls an empty waker.
  std::atomic_store_explicit(
      &queue().waker,
      waker ? std::make_shared<const std::function<void()>>(std::move(waker)) : nullptr,
      std::memory_order_release);
}

size_t Services::run_posted() {
  // Take the whole batch first: what these callbacks post runs next frame.
  PostQueue& q = queue();
  if (q.waiting.load(std::memory_order_acquire) == 0) return 0;  // most frames: no lock taken
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(q.mu);
    // The swap leaves pending empty and keeps the lock short. With A and B queued and A posting C,
    // this call runs A and B and returns 2, while C sits in pending with waiting at 1.
    batch.swap(q.pending);
    q.waiting.store(0, std::memory_order_release);
  }
  // Runs in posting order with no lock held, so a callback can post without deadlocking.
  for (auto& fn : batch) fn();
  return batch.size();
}

size_t Services::drop_posted() {
  PostQueue& q = queue();
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(q.mu);
    dropped.swap(q.pending);
    q.waiting.store(0, std::memory_order_release);
  }
  return dropped.size();  // destroyed outside the lock: a capture's destructor may post
}

}  // namespace eng
