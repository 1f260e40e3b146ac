// Scriptable fakes of every platform service, for tests and headless runs.
// Each records what the game asked of it (the latest kFakeRecords entries of
// each record at least) and answers from its knobs. An answer with a
// callback is always posted to the main loop (Services::post), so it arrives
// at the next frame, never inside the call.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ad_flows.h"
#include "platform/recent.h"
#include "platform/services.h"

namespace eng {

// The fakes' records keep this many of the latest entries at least (never
// twice as many): a simulator run of 100,000 tables talks to them all along.
inline constexpr size_t kFakeRecords = 1000;

// The shared advert flows (platform/ad_flows.h), presented at once: a load
// fills at the next frame as its knob says, and a shown advert's events
// (opened, started, rewarded when rewarded_earns, closed) reach the game at
// the next frame.
class FakeAds : public AdFlows, public std::enable_shared_from_this<FakeAds> {
 public:
  // Knobs: what the next load gives, and whether a finished video pays.
  bool banner_fills = true;
  bool interstitial_fills = true;
  bool rewarded_fills = true;
  bool rewarded_earns = true;
  // Makes one ready (or not) at once, and every later load alike.
  void set_interstitial_ready(bool ready) {
    interstitial_fills = ready;
    SetReady(AdFormat::Interstitial, ready);
  }
  void set_rewarded_ready(bool ready) {
    rewarded_fills = ready;
    SetReady(AdFormat::Rewarded, ready);
  }
  // The message of a load that does not fill.
  static constexpr const char* kNoFill = "No fill";

  // Record.
  std::vector<std::string> calls;  // "load_banner UNIT 3 standard", "show_interstitial", ...
  std::vector<AdRequest> requests;  // the loads' requests, in order
  BannerPosition banner_position = BannerPosition::Top;
  int interstitials_shown = 0;
  int rewarded_shown = 0;

  void initialize(const std::string& app_id) override;
  void load_banner(const std::string& unit, BannerPosition pos, bool adaptive, const AdRequest& request) override;
  void show_banner(bool show) override;
  void destroy_banner() override;
  void load_interstitial(const std::string& unit, const AdRequest& request) override;
  void destroy_interstitial() override;
  void show_interstitial(std::function<void()> on_closed) override;
  void load_rewarded(const std::string& unit, const AdRequest& request) override;
  void show_rewarded(std::function<void(bool earned)> on_closed) override;

 protected:
  void Fill(AdFormat f, uint64_t ticket) override;
  void Present(AdFormat f, uint64_t ticket) override;

 private:
  void record(std::string call);
};

class FakeGameService : public GameService, public std::enable_shared_from_this<FakeGameService> {
 public:
  bool sign_in_ok = true;
  bool is_available = true;
  bool cloud_ok = true;  // false: the cloud save can be neither read nor written

  bool is_signed_in = false;
  int sign_in_attempts = 0;
  std::vector<std::pair<std::string, long long>> scores;
  std::vector<std::string> leaderboards_shown;
  std::vector<std::string> achievements;
  std::map<std::string, int> events;
  std::map<std::string, std::string> saved;  // the cloud: name -> data; a name never written reads as empty

  void sign_in(std::function<void(bool ok)> done) override;
  bool signed_in() const override { return is_signed_in; }
  void report_score(const std::string& board, long long score) override {
    keep_recent(scores, std::pair(board, score), kFakeRecords);
  }
  void show_leaderboard(const std::string& board) override {
    keep_recent(leaderboards_shown, board, kFakeRecords);
  }
  void unlock_achievement(const std::string& id) override { keep_recent(achievements, id, kFakeRecords); }
  void increment_event(const std::string& id, int by) override { events[id] += by; }
  void save_game(const std::string& name, const std::string& data, std::function<void(bool)> done) override;
  void load_game(const std::string& name, std::function<void(bool ok, std::string data)> done) override;
  bool available() const override { return is_available; }
};

class FakeAnalytics : public Analytics {
 public:
  bool dependencies_ok = true;

  bool collection = false;
  std::map<std::string, std::string> user_properties;
  std::string user_id;
  double session_timeout = 0;
  std::vector<std::pair<std::string, std::string>> events;  // name, parameters as JSON

  void check_dependencies(std::function<void(bool ok)> done) override;
  void set_collection(bool on) override { collection = on; }
  void set_user_property(const std::string& name, const std::string& value) override {
    user_properties[name] = value;
  }
  void set_user_id(const std::string& id) override { user_id = id; }
  void set_session_timeout(double seconds) override { session_timeout = seconds; }
  void log_event(const std::string& name, const std::string& params_json) override {
    keep_recent(events, std::pair(name, params_json), kFakeRecords);
  }
};

class FakeShareSheet : public ShareSheet {
 public:
  struct Share {
    std::string file, subject, text;
  };
  std::vector<Share> shares;
  ShareResult next = ShareResult::Shared;  // what the sheet answers (script line `share`)
  std::string target = "fake.app";
  void share(const std::string& file, const std::string& subject, const std::string& text,
             Done done) override {
    keep_recent(shares, Share{file, subject, text}, kFakeRecords);
    if (done) Services::post([cb = std::move(done), r = next, t = target] { cb(r, t); });
  }
};

class FakePicturePicker : public PicturePicker {
 public:
  std::string result;  // the path handed back; empty: the user cancelled
  struct Request {
    bool camera;
    int max_size;
  };
  std::vector<Request> requests;
  void pick(bool camera, int max_size, std::function<void(std::string path)> done) override;
};

class FakeToasts : public Toasts {
 public:
  std::vector<std::pair<std::string, int>> shown;  // text, duration
  void show(const std::string& text, int duration) override {
    keep_recent(shown, std::pair(text, duration), kFakeRecords);
  }
};

class FakeVibration : public Vibration {
 public:
  int count = 0;
  void vibrate() override { ++count; }
};

class FakeNetwork : public Network {
 public:
  bool on = true;
  bool reachable() const override { return on; }
};

class FakeBrowser : public Browser {
 public:
  std::vector<std::string> opened;
  void open_url(const std::string& url) override { keep_recent(opened, url, kFakeRecords); }
};

class FakePackageQuery : public PackageQuery {
 public:
  std::set<std::string> installed;
  bool has_launch_intent(const std::string& package) const override { return installed.count(package) != 0; }
};

class FakeWebDownload : public WebDownload {
 public:
  std::shared_ptr<Bitmap> result;  // null: the download fails
  std::vector<std::string> urls;
  void fetch_picture(const std::string& url, std::function<void(std::shared_ptr<Bitmap>)> done) override;
};

class FakeDeviceId : public DeviceId {
 public:
  std::string id = "headless-device-0001";
  int asked = 0;
  std::string unique_identifier() override {
    ++asked;
    return id;
  }
};

// Handles on the installed fakes, for the runner and tests to steer and read.
struct FakeServices {
  std::shared_ptr<FakeAds> ads;
  std::shared_ptr<FakeGameService> game;
  std::shared_ptr<FakeAnalytics> analytics;
  std::shared_ptr<FakeShareSheet> share;
  std::shared_ptr<FakePicturePicker> picker;
  std::shared_ptr<FakeToasts> toasts;
  std::shared_ptr<FakeVibration> vibration;
  std::shared_ptr<FakeNetwork> network;
  std::shared_ptr<FakeBrowser> browser;
  std::shared_ptr<FakePackageQuery> packages;
  std::shared_ptr<FakeWebDownload> download;
  std::shared_ptr<FakeDeviceId> device;
};

// Fresh fakes with their default knobs, installed as the running services.
FakeServices install_fakes();

// The game's process ended (a relaunch): what lived in it goes, the sign-in
// session, the banner and the loaded adverts, while every knob (what the
// fakes answer next) and every record stays.
void EndAppSession(const FakeServices& fakes);

}  // namespace eng
