// The result of a table: ranking, payout, statistics, the save, and the two
// ways on from the result screen.
#include "scoring/WinUI.h"

#include <algorithm>

#include "lobby/Preloader.h"
#include "lobby/QuestManager.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "rules/points.h"
#include "services/AdmobManagar.h"
#include "services/GPGSIds.h"
#include "services/LeaderboardManager.h"
#include "table/AppHooks.h"
#include "table/GS.h"
#include "table/HandHistory.h"
#include "table/PlayUI.h"
#include "table/numfmt.h"

// Shows the result of a finished table, pays the winners and leads on to another table or the
// lobby. OpenWinUI starts the fade and makes the result list, whose AddSoloWinCell finds the
// winners, fills the rows and credits each winner through AddWinnerchip. The payout is part of
// building the list, so OpenWinUI must run once per table. Both ways on share leaving_, so once
// one has acted the other does nothing.
WinUI* WinUI::Inst = nullptr;

void WinUI::Awake() {
  Inst = this;
}

void WinUI::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void WinUI::changeAlpha(float val) {
  if (_UI) _UI->opacity = val;
}

void WinUI::EnableSpark() {
  for (eng::ParticleEmitter* p : winParticles)
    if (p) p->play();
}

void WinUI::OpenWinUI() {
  if (AdmobManagar::Inst) AdmobManagar::Inst->ShowHideBanner(false);
  if (rectTrans) rectTrans->local_scale = {1, 1, 1};
  if (_UI) _UI->set_active(true);  // off until the result opens
  eng::TweenArgs a;
  a.from = 0;
  a.to = 1;
  a.time = 0.5f;
  a.onupdate = [this](float v) { changeAlpha(v); };
  eng::TweenService::ValueTo(node(), std::move(a));

  if (cellParent && soloWincell) {
    eng::Node* list = soloWincell(cellParent);
    // This call pays the table as well as filling the list; without the cell component neither
    // happens.
    if (SoloWinCell* cell = list ? list->get<SoloWinCell>() : nullptr) cell->AddSoloWinCell();
  }
  // Asked for after the list is built, so the game and win counts already include this table.
  if (GS::Inst && LeaderboardManager::Inst)
    LeaderboardManager::Inst->UnLockAchivement(GS::Inst->FetchUnloackedAchiecvement());
}

void WinUI::onContinueBtnClick() {
  GS* gs = GS::Inst;
  // A second tap while the next table or the lobby is on its way would set
  // up another table and take the boot twice.
  if (!gs || leaving_) return;
  gs->PlaySFX(0);
  const int boot = gs->_tableInfo->boot_amount;
  // Chips equal to the boot are enough: 500 chips still enter a table of 500.
  if (gs->myProfile.myInfo->chip >= boot) {
    // The loader takes the place of the stake in _BetValues, not its amount: with stakes 100, 250
    // and 500, a boot of 500 passes 2.
    auto it = std::find(gs->_BetValues.begin(), gs->_BetValues.end(), boot);
    if (it == gs->_BetValues.end()) {
      eng::log::error("result: the stake " + std::to_string(boot) + " is not a table stake; staying on the result");
      return;
    }
    // Set only when the next table is certain, so the two refusals leave both buttons working.
    leaving_ = true;
    gs->LoadGameWithExistingTableInfo(static_cast<int>(it - gs->_BetValues.begin()), gs->_playersUIInfo);
  } else {
    gs->ShowToastMsg("You do not enough coin to continue !", 2);
  }
}

void WinUI::onExitBtnClick() {
  if (leaving_) return;
  // Set before the delay below, so taps during that wait are ignored.
  leaving_ = true;
  if (GS::Inst) GS::Inst->PlaySFX(0);
  if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
  eng::scheduler().invoke(this, eng::Random::instance().Range(0.6f, 0.8f), [this] { GotoDashboard(); });
}

void WinUI::GotoDashboard() {
  // Without a lobby to go to the result screen stays, and may be left again.
  if (!eng::Engine::get().has_scene("Dashboard")) leaving_ = false;
  AppHooks::LoadSceneOrReport("Dashboard");
}

void SoloWinCell::AddSoloWinCell() {
  GS* gs = GS::Inst;
  PlayUI* ui = PlayUI::Inst;
  // Checked before anything is counted or paid, so an incomplete table leaves the statistics and
  // chips as they were.
  if (!gs || !ui || ui->PlayersData.size() != 4 || gs->_playersUIInfo.size() < 4) return;
  ++gs->myProfile.statistics->soloGamePlay;

  std::array<float, 4> totals{};
  for (int i = 0; i < 4; ++i) totals[i] = ui->PlayersData[i]->handDetail.TotalPoints;
  const std::vector<int32_t> winners = rules::Winners(totals);
  const int32_t boot = gs->_tableInfo->boot_amount;
  // One amount for every winner: a tie raises the count passed here, and each tied seat is
  // credited the same prize.
  const int32_t prize = rules::Prize(boot, static_cast<int32_t>(winners.size()));

  for (int i = 0; i < 4; ++i) {
    const TablePlayerUIInfo& seat = *gs->_playersUIInfo[i];
    if (userNames[i]) userNames[i]->text = seat.detail->username;
    if (profileImgs[i]) profileImgs[i]->sprite = seat.pp;
    if (totalPoint[i]) totalPoint[i]->text = FormatGeneralFloat(totals[i]);
    const bool won = std::find(winners.begin(), winners.end(), i) != winners.end();
    if (won) {
      if (chips[i]) {
        chips[i]->text = "+" + GS::FormatNumber(prize);
        chips[i]->color = eng::Color{0.4f, 1, 0.45f, 1};
      }
      if (winParticles[i]) winParticles[i]->play();
      if (winGlowImg[i]) winGlowImg[i]->node()->set_active(true);
      AddWinnerchip(i, prize);
    } else if (chips[i]) {
      // Display only: no chips are taken here, since the boot was paid when the table was set up.
      chips[i]->text = "-" + GS::FormatNumber(boot);
      chips[i]->color = eng::Color{1, 0.25f, 0.25f, 1};
    }
  }

  if (HandHistory::Inst) {
    std::array<double, 4> after{};
    // Read after the loop above, so the winners' chips already include the prize.
    for (int i = 0; i < 4; ++i) after[i] = gs->_playersUIInfo[i]->detail->chip;
    std::vector<int> w(winners.begin(), winners.end());
    HandHistory::Inst->OnTablePaid(totals, w, prize, after, HandHistory::Inst->TakeTopUp());
  }
}

void SoloWinCell::AddWinnerchip(int index, long long amount) {
  GS* gs = GS::Inst;
  if (!gs || index < 0 || index >= static_cast<int>(gs->_playersUIInfo.size())) return;
  PlayerInfoPtr player = gs->_playersUIInfo[index]->detail;
  // The record is shared through the pointer, so the seat list sees the new chips too.
  player->chip += static_cast<double>(amount);
  if (index != 0) {
    auto& roster = gs->myProfile.RoboPlayerDetails;
    auto it = std::find(roster.begin(), roster.end(), player);
    // Removed before it is appended, so a winning robot moves to the end of the roster and is not
    // listed twice; one that was not listed is added.
    if (it != roster.end()) roster.erase(it);
    roster.push_back(player);
    return;
  }
  if (WinUI::Inst) WinUI::Inst->EnableSpark();
  // From here on only seat 0, the user. The profile must point at the credited record before the
  // save.
  gs->myProfile.myInfo = player;
  ++gs->myProfile.statistics->soloGameWon;
  // Compared after the credit: 900 chips plus a prize of 400 lift a record of 1200 to 1300.
  if (player->chip > player->highestChip) player->highestChip = player->chip;
  if (LeaderboardManager::Inst) LeaderboardManager::Inst->IncrementEvent(GPGSIds::event_classic_game_play);
  if (QuestManager::Inst) QuestManager::Inst->UpdateQuest(QuestType::WonGame, 1, gs->_tableInfo->gameVarient);
  // Last, so the chips, the win count and the record are all in place when the profile is saved.
  gs->SaveData();
}
