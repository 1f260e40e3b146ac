// The daily bonus screen: showing, the title's drop and the options panel.
#include "lobby/DailyBonusUI.h"

#include "lobby/DailyWheel.h"
#include "lobby/SplashUI.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "table/GS.h"

namespace {

constexpr eng::Vec3 kScreenPos{0, -40, 0};
constexpr eng::Vec3 kAbove{0, 550, 0};  // where the title and the options panel drop from
constexpr float kTitleY = 200;

}  // namespace

void SlideLocalY(eng::Node* n, float y, float time, eng::Ease ease) {
  if (!n) return;
  eng::TweenArgs a;
  a.y = y;
  a.islocal = true;
  a.time = time;
  a.easetype = ease;
  eng::TweenService::MoveTo(n, std::move(a));
}

void DailyBonusUI::Awake() {
  Inst = this;
  _rect = node();
}

void DailyBonusUI::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void DailyBonusUI::ShowWheel() {
  ++show;
  _rect->local_position = kScreenPos;
  SetOptionsInteractable(true);
  eng::TweenArgs in;
  in.scale = eng::Vec3{1, 1, 1};
  in.time = 0.8f;
  eng::TweenService::ScaleTo(_rect, std::move(in));
  eng::scheduler().invoke(this, 0.9, [this] { DropTitle(); });
  if (show >= 2) eng::scheduler().invoke(this, 1.0, [this] { BringOptions(); });
}

void DailyBonusUI::DropTitle() {
  if (_titleImg) _titleImg->sprite = daily_bonus_offer_text[show == 1 ? 0 : 1];
  if (!daily_bonus_title) return;
  daily_bonus_title->local_position = kAbove;
  SlideLocalY(daily_bonus_title, kTitleY, 0.8f, eng::Ease::spring);
  // The first showing invites the spin as the screen settles.
  if (show == 1 && DailyWheel::Inst && DailyWheel::Inst->spinCenterTxt)
    DailyWheel::Inst->spinCenterTxt->Play();
}

void DailyBonusUI::BringOptions() {
  if (DailyWheel::Inst && DailyWheel::Inst->spinCenterTxt) DailyWheel::Inst->spinCenterTxt->Play();
  if (!options) return;
  options->set_active(true);  // kept off through the first showing, so no key reaches it early
  options->local_position = kAbove;
  options->opacity = 1;
  SlideLocalY(options, 0, 0.8f, eng::Ease::easeOutBounce);
  if (keyFocus && skipBtn) keyFocus->default_button = skipBtn->node();
}

void DailyBonusUI::SetOptionsInteractable(bool on) {
  optionsInteractable_ = on;
  if (options) options->blocks_pointer = on;
  if (skipBtn) skipBtn->interactable = on;
}

void DailyBonusUI::OnDailyOptionsClick(const std::string& str) {
  if (!optionsInteractable_) return;  // one choice per showing
  if (GS::Inst) GS::Inst->PlaySFX(0);
  SetOptionsInteractable(false);
  if (str == "skip" && SplashUI::Inst) SplashUI::Inst->LoadingGame();
}
