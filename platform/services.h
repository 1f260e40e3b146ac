// Interfaces of the platform's services. The game reaches them through
// Services::get(); every answer arrives on the main loop (posted with
// Services::post and run by the engine's frame). Each has a scriptable fake
// (headless/fakes.h) and, where the Parts using it exist, a desktop one.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sprite.h"

namespace eng {

// Positions of the advertising service's banner.
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class AdFormat { Banner, Interstitial, Rewarded };
const char* AdFormatName(AdFormat f);  // "banner", "interstitial", "rewarded"

// What a request of the advert manager carries beside its unit. Outside test
// mode it is empty; in test mode it names the test devices and sample
// targeting. A service may pass it on or drop it.
struct AdRequest {
  enum class Gender { Unknown, Male, Female };
  struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
  };
  std::vector<std::string> test_devices;
  std::vector<std::string> keywords;
  Gender gender = Gender::Unknown;
  std::optional<Date> birthday;
  std::optional<bool> child_directed;  // the child-directed treatment tag; none: not tagged
  std::vector<std::pair<std::string, std::string>> extras;
  bool empty() const { return *this == AdRequest{}; }
  bool operator==(const AdRequest&) const = default;
};

// The service's events, each run on the main loop (posted with
// Services::post, in the order they happened). Any may be empty.
struct AdEvents {
  std::function<void(AdFormat)> loaded;
  std::function<void(AdFormat, const std::string& message)> failed;  // a load failed, and why
  std::function<void(AdFormat)> opened;                               // full screen now, or a banner tapped open
  std::function<void()> started;                                      // a rewarded video began to play
  std::function<void(double amount, const std::string& type)> rewarded;
  std::function<void(AdFormat)> closed;
  std::function<void(AdFormat)> left_application;  // the player followed the advert out of the game
};

// One banner at most (a load replaces it), one interstitial at most (a load
// replaces it) and the single rewarded-video object, loaded, shown, closed
// and loaded again. A shown interstitial or video is used up.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual void initialize(const std::string& app_id) = 0;
  virtual void set_events(AdEvents events) = 0;
  // A loaded banner appears by itself unless show_banner(false) hid it.
  virtual void load_banner(const std::string& unit, BannerPosition pos, bool adaptive,
                           const AdRequest& request = {}) = 0;
  virtual void show_banner(bool show) = 0;
  virtual void destroy_banner() = 0;
  virtual bool banner_showing() const = 0;
  virtual void load_interstitial(const std::string& unit, const AdRequest& request = {}) = 0;
  virtual void destroy_interstitial() = 0;
  virtual bool interstitial_ready() const = 0;
  // on_closed runs after the closed event; nothing happens when none is ready.
  virtual void show_interstitial(std::function<void()> on_closed) = 0;
  virtual void load_rewarded(const std::string& unit, const AdRequest& request = {}) = 0;
  virtual bool rewarded_ready() const = 0;
  // on_closed(earned): the video closed, with or without its reward.
  virtual void show_rewarded(std::function<void(bool earned)> on_closed) = 0;
};

class GameService {
 public:
  virtual ~GameService() = default;
  virtual void sign_in(std::function<void(bool ok)> done) = 0;
  virtual bool signed_in() const = 0;
  virtual void report_score(const std::string& board, long long score) = 0;
  virtual void show_leaderboard(const std::string& board) = 0;
  virtual void unlock_achievement(const std::string& id) = 0;
  virtual void increment_event(const std::string& id, int by) = 0;
  virtual void save_game(const std::string& name, const std::string& data, std::function<void(bool)> done) = 0;
  virtual void load_game(const std::string& name, std::function<void(bool ok, std::string data)> done) = 0;
  virtual bool available() const = 0;  // the play-services check
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void check_dependencies(std::function<void(bool ok)> done) = 0;
  virtual void set_collection(bool on) = 0;
  virtual void set_user_property(const std::string& name, const std::string& value) = 0;
  virtual void set_user_id(const std::string& id) = 0;
  virtual void set_session_timeout(double seconds) = 0;
  virtual void log_event(const std::string& name, const std::string& params_json) = 0;
};

enum class ShareResult { Shared, NotShared, Unknown };

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // done(result, the app the user picked, or "") on the main loop once the sheet closes.
  using Done = std::function<void(ShareResult result, std::string target)>;
  virtual void share(const std::string& file, const std::string& subject, const std::string& text, Done done) = 0;
};

class PicturePicker {
 public:
  virtual ~PicturePicker() = default;
  // done(path) with the picked file, or empty when cancelled.
  virtual void pick(bool camera, int max_size, std::function<void(std::string path)> done) = 0;
};

class Toasts {
 public:
  virtual ~Toasts() = default;
  virtual void show(const std::string& text, int duration) = 0;
};

class Vibration {
 public:
  virtual ~Vibration() = default;
  virtual void vibrate() = 0;
};

class Network {
 public:
  virtual ~Network() = default;
  virtual bool reachable() const = 0;
};

class Browser {
 public:
  virtual ~Browser() = default;
  virtual void open_url(const std::string& url) = 0;
};

class PackageQuery {
 public:
  virtual ~PackageQuery() = default;
  virtual bool has_launch_intent(const std::string& package) const = 0;
};

class WebDownload {
 public:
  virtual ~WebDownload() = default;
  // done(picture) or null on failure.
  virtual void fetch_picture(const std::string& url, std::function<void(std::shared_ptr<Bitmap>)> done) = 0;
};

class DeviceId {
 public:
  virtual ~DeviceId() = default;
  virtual std::string unique_identifier() = 0;
};

struct ServiceSet {
  std::shared_ptr<AdService> ads;
  std::shared_ptr<GameService> game;
  std::shared_ptr<Analytics> analytics;
  std::shared_ptr<ShareSheet> share;
  std::shared_ptr<PicturePicker> picker;
  std::shared_ptr<Toasts> toasts;
  std::shared_ptr<Vibration> vibration;
  std::shared_ptr<Network> network;
  std::shared_ptr<Browser> browser;
  std::shared_ptr<PackageQuery> packages;
  std::shared_ptr<WebDownload> download;
  std::shared_ptr<DeviceId> device;
};

class Services {
 public:
  static ServiceSet& get();
  static void install(ServiceSet set);
  // Queue fn to run on the main loop at the next frame (any thread).
  static void post(std::function<void()> fn);
  static size_t run_posted();  // engine: once per frame; how many ran
  // Forgets the answers not yet run (the game that asked has ended); how many.
  static size_t drop_posted();
  // Wakes a sleeping main loop (any thread): posts and finished background
  // jobs call it so they are not left waiting for the loop's next tick.
  static void wake();
  static void set_waker(std::function<void()> waker);  // the loop's; empty: none
};

}  // namespace eng
