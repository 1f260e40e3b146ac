// Interfaces of the platform's services. The game reaches them through
// Services::get(); every answer arrives on the main loop (posted with
// Services::post and run by the engine's frame). Each has a scriptable fake
// (headless/fakes.h) and, where the Parts using it exist, a desktop one.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/sprite.h"

namespace eng {

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void load_banner(const std::string& unit, BannerPosition pos, bool adaptive) = 0;
  virtual void show_banner(bool show) = 0;
  virtual bool banner_showing() const = 0;
  virtual void load_interstitial(const std::string& unit) = 0;
  virtual bool interstitial_ready() const = 0;
  virtual void show_interstitial(std::function<void()> on_closed) = 0;
  virtual void load_rewarded(const std::string& unit) = 0;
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
