// The quest popup's controller and its rows: the opening, the tabs, the
// list, a row's display, the claim and the closing.
#include "lobby/QuestPopupUI.h"

#include <iterator>

#include "kit/KeyFocus.h"
#include "kit/ScreenKit.h"
#include "lobby/AlertUI.h"
#include "lobby/DashboardUI.h"
#include "lobby/QuestManager.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "services/AdmobManagar.h"
#include "table/GS.h"

namespace {

constexpr double kOpeningSeconds = 0.6;  // the list is held at its top meanwhile
constexpr float kClosedPanelScale = 0.001f;
constexpr float kClaimedLabelShift = 13, kClaimedFont = 19;

void Click() {
  if (GS::Inst) GS::Inst->PlaySFX(0);
}

// Whole percent of the target reached, 0..100 (achieved is at most the target here).
int64_t Percent(int64_t achieved, int64_t target) {
  if (target <= 0) return 0;
  return static_cast<int64_t>(static_cast<__int128>(achieved) * 100 / target);
}

// The picture of a quest's kind, by QuestType 1..5.
const char* KindPicture(QuestType t) {
  static constexpr const char* kKinds[] = {"questPlay", "questWin", "questVideo", "questShare", "questDaily"};
  const int i = static_cast<int>(t) - 1;
  return i >= 0 && i < static_cast<int>(std::size(kKinds)) ? kKinds[i] : kKinds[0];
}

void SetPicture(eng::Button* b, const char* name) {
  if (!b) return;
  if (auto* img = b->node()->get<eng::ImageView>()) img->sprite = kit::UISprite(name);
}

}  // namespace

// ---- QuestCell ----

bool QuestCell::SetData(bool isDaily) {
  if (!_questDetail) return false;
  QuestVo& q = *_questDetail;
  bool changed = false;
  if (!isDaily && QuestManager::Inst) changed = QuestManager::Inst->UpdateCompletedQuest(q);
  if (NameText) NameText->text = q.Name;
  if (q.AchievedValue > q.TargetValue) {
    q.AchievedValue = q.TargetValue;
    changed = true;
  }
  if (ProgressText) ProgressText->text = GS::FormatNumber(q.AchievedValue) + " / " + GS::FormatNumber(q.TargetValue);
  if (BonusText) BonusText->text = GS::FormatNumber(static_cast<double>(q.Bonus));
  if (progressImage) progressImage->fill_amount = static_cast<float>(Percent(q.AchievedValue, q.TargetValue)) / 100;
  if (icon) icon->sprite = kit::UISprite(KindPicture(q.questType));
  const bool finished = q.AchievedValue >= q.TargetValue;
  if (back) back->sprite = kit::UISprite(finished && !q.isCompleted ? "questRowReady" : "questRow");
  if (q.isCompleted) {
    // The button stays as the row was made: off.
    if (_claimTxt) {
      _claimTxt->text = "Claimed";
      _claimTxt->color = kit::kGold;
      _claimTxt->font_size = kClaimedFont;
      _claimTxt->node()->local_position.x = kClaimedLabelShift;  // right of the picture's tick
    }
    SetPicture(btnClaim, "questClaimed");
  } else if (btnClaim) {
    btnClaim->interactable = finished;
    SetPicture(btnClaim, finished ? "questClaim" : "questClaimOff");
  }
  return changed;
}

void QuestCell::collect() {
  Click();
  if (QuestPopupUI::Inst) QuestPopupUI::Inst->onCollect(_questDetail);
}

// ---- QuestPopupUI ----

void QuestPopupUI::Awake() {
  Inst = this;
}

void QuestPopupUI::OnDestroy() {
  // Gone before its claim was paid (the lobby closed under it): the quest was never claimed.
  if (winnerVo && !paid_) {
    winnerVo->isCompleted = false;
    if (DashboardUI::Inst) DashboardUI::Inst->UpdateQuestNotification();
  }
  if (Inst == this) Inst = nullptr;
}

void QuestPopupUI::Start() {
  isAnimStated = true;
  SelectButtons(1);
  PopupAnimation::Open(questUI, popup, closeBtn);
  eng::scheduler().invoke(this, kOpeningSeconds, [this] { isAnimStated = false; }, "OpeningAnim");
}

void QuestPopupUI::Update() {
  if (isAnimStated) {
    if (rendContainer) rendContainer->local_position = {0, 0, 0};
    return;  // the opening's tweens run frames meanwhile
  }
  eng::scheduler().wake_at_frame(eng::Engine::kNoUpdateDue);
}

bool QuestPopupUI::OnBackKey() {
  onCloseScreen();
  return true;  // the popup is on top: nothing beneath hears it
}

void QuestPopupUI::onBtnClick(const std::string& str) {
  Click();
  if (closing_) return;
  if (str == "daily") {
    PaintTabs(0);
    SelectButtons(1);
  } else if (str == "milestone") {
    PaintTabs(1);
    SelectButtons(0);
  }
}

void QuestPopupUI::PaintTabs(int selected) {
  for (int i = 0; i < 2; ++i) {
    const int look = i == selected ? 0 : 1;
    if (!tabs[i]) continue;
    tabs[i]->tint = colors[look];
    if (tabPictures[look]) tabs[i]->sprite = tabPictures[look];
    if (auto* label = tabs[i]->node()->get_in_children<eng::Text>()) label->color = tabLabelColors[look];
  }
}

void QuestPopupUI::SelectButtons(int v) {
  if (btnDaily) btnDaily->interactable = v == 0;
  if (btnMileStone) btnMileStone->interactable = v == 1;
  setData();
}

void QuestPopupUI::setData() {
  for (auto& row : objsList)
    if (eng::Node* n = row.get()) n->destroy();
  objsList.clear();
  QuestManager* qm = QuestManager::Inst;
  if (!qm || !rendContainer || !questCellPrefab) return;
  const bool daily = btnDaily && !btnDaily->interactable;
  bool changed = false;
  for (const QuestVoPtr& q : daily ? qm->DailyQuests : qm->MileStoneQuests) {
    if (!q) continue;
    eng::Node* row = questCellPrefab(rendContainer);
    auto* cell = row ? row->get<QuestCell>() : nullptr;
    if (!cell) continue;
    row->set_name((daily ? "Daily" : "Milestone") + std::to_string(q->id));
    row->size.y = kRowHeight;
    objsList.push_back(row);
    cell->_questDetail = q;
    changed |= cell->SetData(daily);
  }
  kit::LayoutRows(list, 0);  // the content is kRowHeight a row
  // A renewed or clamped row is stored at once, not at the next progress.
  if (changed) qm->Save();
  DeclareKeys();
}

void QuestPopupUI::DeclareKeys() {
  auto* focus = node()->get<kit::KeyFocus>();
  if (!focus) return;
  focus->order.clear();
  focus->default_button = nullptr;
  for (eng::Button* tab : {btnDaily, btnMileStone})
    if (tab) focus->order.push_back(tab->node());
  for (auto& row : objsList) {
    auto* cell = row ? row->get<QuestCell>() : nullptr;
    if (!cell || !cell->btnClaim) continue;
    focus->order.push_back(cell->btnClaim->node());
    // Enter claims the first finished quest.
    if (!focus->default_button && cell->btnClaim->interactable) focus->default_button = cell->btnClaim->node();
  }
  if (closeBtn) focus->order.push_back(closeBtn);
}

void QuestPopupUI::onCollect(const QuestVoPtr& vo) {
  // One claim an opening: a second tap while the popup closes pays nothing.
  if (closing_ || !vo || vo->isCompleted) return;
  vo->isCompleted = true;
  winnerVo = vo;
  onCloseScreen();
  if (DashboardUI::Inst) DashboardUI::Inst->UpdateQuestNotification();
}

void QuestPopupUI::onCloseScreen() {
  if (closing_) return;
  closing_ = true;
  Click();
  PopupAnimation::Close(questUI, popup, closeBtn, [this] { CloseScreen(); }, kClosedPanelScale);
}

void QuestPopupUI::CloseScreen() {
  if (!winnerVo) {
    if (eng::Random::instance().Range(0, 10) <= 3 && AdmobManagar::Inst) AdmobManagar::Inst->ShowInterstial();
    return;
  }
  DashboardUI* dashboard = DashboardUI::Inst;
  if (!dashboard) {
    eng::log::warn("quests: no dashboard to pay the claim of \"" + winnerVo->Name + "\"; it stays to be claimed");
    return;  // OnDestroy takes the claim back
  }
  const double bonus = static_cast<double>(winnerVo->Bonus);  // before a milestone's renewal raises it
  if (QuestManager::Inst) QuestManager::Inst->RecordClaim(winnerVo);
  paid_ = true;
  // CoinAdd saves the store: the claim and its chips are written together.
  dashboard->CoinAdd(bonus);
}
