// The service fakes: records and knob-driven answers, posted to the main loop.
#include "headless/fakes.h"

#include <fmt/format.h>

namespace eng {

namespace {

// The posted answer keeps its fake alive; a fake not held by a shared_ptr
// (a test's local) must outlive the frame that runs it.
template <class T>
std::shared_ptr<T> keep(T* fake) {
  if (auto self = fake->weak_from_this().lock()) return self;
  return std::shared_ptr<T>(std::shared_ptr<T>(), fake);
}

}  // namespace

void FakeAds::load_banner(const std::string& unit, BannerPosition pos, bool adaptive) {
  calls.push_back(
      fmt::format("load_banner {} {} {}", unit, static_cast<int>(pos), adaptive ? "adaptive" : "standard"));
  banner_position = pos;
  // A loaded banner appears by itself.
  Services::post([self = keep(this)] { self->banner_loaded = self->banner_visible = true; });
}

void FakeAds::show_banner(bool show) {
  calls.push_back(show ? "show_banner" : "hide_banner");
  banner_visible = show;
}

void FakeAds::load_interstitial(const std::string& unit) {
  calls.push_back("load_interstitial " + unit);
  Services::post([self = keep(this)] { self->interstitial_loaded = self->interstitial_fills; });
}

void FakeAds::show_interstitial(std::function<void()> on_closed) {
  calls.push_back("show_interstitial");
  if (!interstitial_loaded) return;  // nothing to show, nothing closes
  interstitial_loaded = false;
  ++interstitials_shown;
  if (on_closed) Services::post(std::move(on_closed));
}

void FakeAds::load_rewarded(const std::string& unit) {
  calls.push_back("load_rewarded " + unit);
  Services::post([self = keep(this)] { self->rewarded_loaded = self->rewarded_fills; });
}

void FakeAds::show_rewarded(std::function<void(bool earned)> on_closed) {
  calls.push_back("show_rewarded");
  if (!rewarded_loaded) return;
  rewarded_loaded = false;
  ++rewarded_shown;
  if (on_closed) Services::post([cb = std::move(on_closed), earned = rewarded_earns] { cb(earned); });
}

void FakeGameService::sign_in(std::function<void(bool ok)> done) {
  ++sign_in_attempts;
  const bool ok = sign_in_ok;
  Services::post([self = keep(this), ok, cb = std::move(done)] {
    self->is_signed_in = ok;
    if (cb) cb(ok);
  });
}

void FakeGameService::save_game(const std::string& name, const std::string& data,
                                std::function<void(bool)> done) {
  const bool ok = cloud_ok && is_signed_in;
  if (ok) saved[name] = data;
  if (done) Services::post([ok, cb = std::move(done)] { cb(ok); });
}

void FakeGameService::load_game(const std::string& name,
                                std::function<void(bool ok, std::string data)> done) {
  const bool ok = cloud_ok && is_signed_in;
  auto it = saved.find(name);
  std::string data = ok && it != saved.end() ? it->second : std::string();
  if (done) Services::post([ok, data = std::move(data), cb = std::move(done)] { cb(ok, data); });
}

void FakeAnalytics::check_dependencies(std::function<void(bool ok)> done) {
  if (done) Services::post([ok = dependencies_ok, cb = std::move(done)] { cb(ok); });
}

void FakePicturePicker::pick(bool camera, int max_size, std::function<void(std::string path)> done) {
  requests.push_back({camera, max_size});
  if (done) Services::post([path = result, cb = std::move(done)] { cb(path); });
}

void FakeWebDownload::fetch_picture(const std::string& url,
                                    std::function<void(std::shared_ptr<Bitmap>)> done) {
  urls.push_back(url);
  if (done) Services::post([pic = result, cb = std::move(done)] { cb(pic); });
}

FakeServices install_fakes() {
  FakeServices f;
  f.ads = std::make_shared<FakeAds>();
  f.game = std::make_shared<FakeGameService>();
  f.analytics = std::make_shared<FakeAnalytics>();
  f.share = std::make_shared<FakeShareSheet>();
  f.picker = std::make_shared<FakePicturePicker>();
  f.toasts = std::make_shared<FakeToasts>();
  f.vibration = std::make_shared<FakeVibration>();
  f.network = std::make_shared<FakeNetwork>();
  f.browser = std::make_shared<FakeBrowser>();
  f.packages = std::make_shared<FakePackageQuery>();
  f.download = std::make_shared<FakeWebDownload>();
  f.device = std::make_shared<FakeDeviceId>();
  Services::install({f.ads, f.game, f.analytics, f.share, f.picker, f.toasts, f.vibration, f.network,
                     f.browser, f.packages, f.download, f.device});
  return f;
}

void EndAppSession(const FakeServices& f) {
  if (f.game) f.game->is_signed_in = false;
  if (f.ads) {
    f.ads->banner_loaded = f.ads->banner_visible = false;
    f.ads->interstitial_loaded = f.ads->rewarded_loaded = false;
  }
}

}  // namespace eng
