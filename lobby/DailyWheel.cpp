// The daily wheel: the spin, reading and crediting the prize, the collect box.
#include "lobby/DailyWheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lobby/DailyBonusUI.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "services/ToastHelper.h"
#include "table/GS.h"

namespace {

constexpr float kBoxUpY = -113, kBoxDownY = -550;
constexpr eng::Vec3 kTitleAt{0, 200, 0};
constexpr float kTitleGoneY = 550;
// A frame longer than this (a window that stalled) advances the spin as this
// long one would, so the wheel never jumps ahead.
constexpr double kLongestStep = 0.1;

void WriteLaunchDate() {
  eng::PreferenceStore::instance().SetString("LaunchDate",
                                             eng::Engine::get().clock().local_now().to_general());
}

void SetDefaultKey(kit::KeyFocus* focus, eng::Button* button) {
  if (focus) focus->default_button = button ? button->node() : nullptr;
}

}  // namespace

// ---- The hint ----

void SpinHint::Play() {
  Stop();
  eng::scheduler().start(this, Pulses());
}

void SpinHint::Stop() {
  eng::scheduler().stop_steps(this);
  eng::TweenService::Stop(node());
  node()->local_scale = {1, 1, 1};
}

eng::Step SpinHint::Pulses() {
  auto scale_to = [this](float s) {
    eng::TweenArgs a;
    a.scale = eng::Vec3{s, s, 1};
    a.time = 0.3f;
    a.easetype = eng::Ease::easeInOutSine;
    eng::TweenService::ScaleTo(node(), std::move(a));
  };
  for (int i = 0; i < 3; ++i) {
    scale_to(1.12f);
    co_await eng::wait(0.3);
    scale_to(1);
    co_await eng::wait(0.45);
  }
}

// ---- The wheel ----

float DailyWheel::EaseOutQuartic(float t) {
  const float u = 1 - std::clamp(t, 0.f, 1.f);
  return 1 - u * u * u * u;
}

int DailyWheel::SegmentAt(float rotation) {
  double z = std::fmod(static_cast<double>(rotation), 360.0);
  if (z < 0) z += 360;
  if (z >= 360) z -= 360;
  const int i = static_cast<int>(std::floor((z + 22) / 45));
  return i < 0 || i > kSegments - 1 ? 0 : i;
}

void DailyWheel::Awake() {
  Inst = this;
  anglePerItem = 360 / std::max<int>(1, static_cast<int>(prize.size()));
}

void DailyWheel::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void DailyWheel::OnSpinBtnClick() {
  if (spun_) return;
  spun_ = true;
  if (spinCenterTxt) spinCenterTxt->Stop();
  if (GS::Inst) GS::Inst->PlaySFX(0);
  if (spinBTN) spinBTN->interactable = false;
  if (spinBtn) spinBtn->sprite = SpinSprite[1];
  SetDefaultKey(keyFocus, nullptr);
  auto& rng = eng::Random::instance();
  randomTime = rng.Range(20, 25);                              // whole turns, 20..24
  const int d = rng.Range(0, static_cast<int>(prize.size()));  // the segment, 0..7
  Spin(5.0f * randomTime, static_cast<float>(anglePerItem * d + 360 * randomTime));
}

void DailyWheel::Spin(float T, float A) {
  spinFrom_ = node()->rotation_z;
  spinBy_ = A;
  spinTime_ = T;
  timer_ = 0;
  spinning_ = true;
  SpinStep(true);  // the first step is in the frame of the press
}

void DailyWheel::Update() {
  if (!spinning_) {
    eng::scheduler().wake_at_frame(eng::Engine::kNoUpdateDue);  // a wheel at rest needs no frames
    return;
  }
  SpinStep(false);
  // The turn follows the curve frame by frame: the window wakes for each one.
  if (spinning_) eng::scheduler().wake_at_frame(eng::Engine::get().clock().frame() + 1);
}

void DailyWheel::SpinStep(bool first) {
  const eng::Clock& clock = eng::Engine::get().clock();
  if (!first && clock.frame() == lastStepFrame_) return;  // one step a frame
  lastStepFrame_ = clock.frame();
  if (timer_ >= spinTime_) {
    spinning_ = false;  // where the last step left it
    ReadPrize();
    return;
  }
  node()->rotation_z = spinFrom_ + animationCurve(static_cast<float>(timer_ / spinTime_)) * spinBy_;
  // The press's own frame time is the wait before it, not spin time.
  const double dt = first ? eng::kFrameSeconds : std::clamp(clock.delta(), 0.0, kLongestStep);
  timer_ += dt * speed;
}

void DailyWheel::ReadPrize() {
  index = SegmentAt(node()->rotation_z);
  prizeValue = index < static_cast<int>(prize.size()) ? prize[index] : 0;
  ToastHelper::ShowToast(std::to_string(prizeValue) + " added to your account.", 2);
  eng::scheduler().invoke(this, 0.5, [this] { StopWheel(); });
  if (GS* gs = GS::Inst; gs && gs->myProfile.myInfo) {
    gs->myProfile.myInfo->chip += prizeValue;
    // The prize and the day's spin reach the disk together, now: a game
    // closed on the collect box keeps its prize, and one closed before the
    // wheel's stop cannot spin the same day again.
    WriteLaunchDate();
    gs->SaveData();
  } else {
    eng::log::warn("daily wheel: no profile to credit " + std::to_string(prizeValue) + " chips to");
  }
  if (mybonusChips) mybonusChips->text = GS::FormatNumber(prizeValue) + " COINS";
}

void DailyWheel::StopWheel() {
  if (spinBtn) spinBtn->sprite = SpinSprite[0];
  // Idle again but spent: dimmed, so it does not invite a tap that does nothing.
  if (spinBTN) spinBTN->node()->opacity = 0.5f;
  WriteLaunchDate();
  eng::PreferenceStore::instance().Save();
  eng::scheduler().invoke(this, 0.5, [this] { RaiseCollectBox(); });
}

void DailyWheel::RaiseCollectBox() {
  boxUp_ = true;
  SlideLocalY(CollectBox, kBoxUpY, 0.8f, eng::Ease::spring);
  if (collectBtn) collectBtn->interactable = true;
  SetDefaultKey(keyFocus, collectBtn);
}

void DailyWheel::CollectAndHide() {
  if (!boxUp_ || collected_) return;  // one collection, and only of a prize won
  collected_ = true;
  if (collectBtn) collectBtn->interactable = false;
  SetDefaultKey(keyFocus, nullptr);
  if (GS::Inst) GS::Inst->PlaySFX(2);
  if (coinPrefab) coinPrefab->emit(500);
  DailyBonusUI* ui = DailyBonusUI::Inst;
  if (ui && ui->daily_bonus_title) {
    eng::TweenService::Stop(ui->daily_bonus_title);
    ui->daily_bonus_title->local_position = kTitleAt;
    SlideLocalY(ui->daily_bonus_title, kTitleGoneY, 0.6f, eng::Ease::easeInOutElastic);
  }
  // A box collected on its way up must not finish the rise after going down.
  if (CollectBox) eng::TweenService::Stop(CollectBox);
  SlideLocalY(CollectBox, kBoxDownY, 0.3f, eng::Ease::spring);
  if (!ui || !ui->_rect) return;
  eng::TweenArgs out;
  out.scale = eng::Vec3{0, 0, 0};
  out.time = 0.4f;
  out.oncomplete = [this, ui] {
    if (prizeImg) prizeImg->sprite = prizes[1];
    ui->ShowWheel();
  };
  eng::TweenService::ScaleTo(ui->_rect, std::move(out));
}
