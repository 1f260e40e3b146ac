// The dashboard's chip box: its label, opening and collection. The count
// lives in the run-long TimerController; this screen only shows it.
#include "lobby/DashboardUI.h"
#include "lobby/MagicBox.h"
#include "lobby/TimerController.h"
#include "table/GS.h"

namespace {

constexpr const char* kCollectText = "Collect Coins";
constexpr double kNextBoxDelay = 2;  // seconds from a collection to the next countdown

}  // namespace

void DashboardUI::ShowMagicTimers() {
  TimerController* timer = TimerController::Inst;
  if (!timer) return;  // no cycle in this program: the label stays as built
  if (timer->_time > 0) {
    if (bonus_txt) bonus_txt->text = timer->CollectTimer;
    return;
  }
  if (bonus_txt) bonus_txt->text = kCollectText;
  if (!isopen) {
    isopen = true;
    ShowHideCollectBonus(true);
  }
}

void DashboardUI::ShowHideCollectBonus(bool isShow) {
  if (isShow) {
    if (bonusBtn) bonusBtn->interactable = true;
    // Every box this screen sees opens its collect button again, not just
    // the first one.
    if (CollectBonusCoins) {
      CollectBonusCoins->interactable = true;
      CollectBonusCoins->node()->set_active(true);
    }
    if (MagicBox::Inst) MagicBox::Inst->showAnim();
    return;
  }
  if (CollectBonusCoins) {
    CollectBonusCoins->interactable = false;
    CollectBonusCoins->node()->set_active(false);
  }
  onCollectChip();
}

void DashboardUI::onCollectChip() {
  // A closed box pays nothing, so a second tap pays once.
  if (!isopen) return;
  if (MagicBox::Inst) MagicBox::Inst->hideAnim();
  if (GS::Inst) GS::Inst->PlaySFX(0);
  isopen = false;
  TimerController* timer = TimerController::Inst;
  if (!timer || timer->_time > 0) return;
  timer->_time = 1;  // collected: the label keeps its text until the next countdown
  if (GS::Inst) CoinAdd(GS::Inst->respectiveChips[static_cast<size_t>(timer->_index)]);
  timer->RestartAfterCollect(kNextBoxDelay);
}

void DashboardUI::ChangeStoreChipFade() {
  if (TimerController::Inst) TimerController::Inst->AfterCollectChipStartTimer();
  if (bonusBtn) bonusBtn->interactable = false;
}
