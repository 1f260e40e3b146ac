// The loading overlay.
#include "lobby/Preloader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/ScreenKit.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/scheduler.h"

namespace {

constexpr double kAutoOffSeconds = 15;
constexpr double kFlipsPerSecond = 1.25;  // the coin's half turns

// Turns the coin while the overlay shows; hidden, it has no frames to run.
class TurningCoin : public eng::Behaviour {
 public:
  void OnEnable() override { shownAt_ = eng::Engine::get().now(); }
  void Update() override {
    // A coin turning about its upright axis: its width follows the cosine.
    const double t = eng::Engine::get().now() - shownAt_;
    const float w = std::fabs(static_cast<float>(std::cos(t * kFlipsPerSecond * std::numbers::pi)));
    node()->local_scale = {std::max(w, 0.06f), 1, 1};
    eng::scheduler().wake_at_frame(eng::Engine::get().clock().frame() + 1);  // it turns every frame
  }

 private:
  double shownAt_ = 0;
};

}  // namespace

void Preloader::Awake() {
  Inst = this;
  child = node()->child_count() > 0 ? node()->child(0) : nullptr;
  if (child) child->set_active(false);
  node()->local_scale = {0, 0, 0};
}

void Preloader::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void Preloader::PreloaderOnOff(bool isOn) {
  eng::scheduler().cancel_invoke(this);
  node()->set_as_last_sibling();
  node()->local_scale = isOn ? eng::Vec3{1, 1, 1} : eng::Vec3{0, 0, 0};
  if (child) child->set_active(isOn);
  if (isOn) eng::scheduler().invoke(this, kAutoOffSeconds, [this] { PreloaderOnOff(false); });
}

eng::Node* BuildPreloader(eng::Node* parent) {
  eng::Node* root = kit::Box(parent, "Preloader", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  eng::Node* overlay =
      kit::Picture(root, "Overlay", {0, 0, 0}, root->size, "white", {0.02f, 0.03f, 0.05f, 0.78f})->node();
  overlay->raycast = true;  // a blocking overlay: nothing beneath takes a tap
  kit::Picture(overlay, "Coin", {0, 16, 0}, {72, 72}, "coin")->node()->add<TurningCoin>();
  kit::Label(overlay, "Text", {0, -50, 0}, {400, 40}, "Loading...", 24, kit::kGold, true);
  root->add<Preloader>();
  return root;
}
