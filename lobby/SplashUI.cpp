// The splash routine and the move to the lobby.
#include "lobby/SplashUI.h"

#include "lobby/DailyBonusUI.h"
#include "lobby/Preloader.h"
#include "lobby/QuestManager.h"
#include "lobby/TimerController.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/tween.h"
#include "table/AppHooks.h"
#include "table/GS.h"

namespace {

constexpr const char* kLobby = "Dashboard";

void LoadScene(const std::string& name) {
  if (GS::Inst)
    GS::Inst->LoadNextScene(name);
  else
    AppHooks::LoadSceneOrReport(name);
}

}  // namespace

void SplashUI::Awake() {
  Inst = this;
}

void SplashUI::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void SplashUI::Start() {
  eng::scheduler().start(this, SplashRoutine());
}

eng::Step SplashUI::SplashRoutine() {
  if (logoObj) logoObj->opacity = 1;
  bool eligible = false;
  if (TimerController::Inst)
    eligible = TimerController::Inst->isAbleToCollect();
  else
    eng::log::warn("splash: no TimerController; the daily bonus is not offered");
  if (!eligible) {
    co_await eng::wait(2.0);
    LoadScene(kLobby);
    co_return;
  }
  co_await eng::wait(1.0);
  if (eng::Node* logo = logoObj) {
    eng::TweenArgs fade;
    fade.from = 1;
    fade.to = 0;
    fade.time = 0.2f;
    fade.onupdate = [logo](float v) { logo->opacity = v; };
    eng::TweenService::ValueTo(logo, std::move(fade));
  }
  if (QuestManager::Inst) QuestManager::Inst->ResetDailyQuest();
  if (DailyBonusUI::Inst) DailyBonusUI::Inst->ShowWheel();
  // Counted when the wheel shows, not when it is spun: a wheel closed unspun
  // comes back at the next launch and counts again.
  if (QuestManager::Inst) QuestManager::Inst->UpdateQuest(QuestType::DailyBonus, 1, Varient::Classic);
  auto& store = eng::PreferenceStore::instance();
  if (store.HasKey("profileUnlock")) store.DeleteKey("profileUnlock");
  // The splash stays; the daily bonus screen's continue option moves on.
}

void SplashUI::LoadingGame() {
  eng::scheduler().start(this, LoadingGameStep());
}

eng::Step SplashUI::LoadingGameStep() {
  if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
  co_await eng::wait(1.2);
  LoadScene(kLobby);
}
