// DashboardUI: the lobby screen's controller. Shows the user's picture, name
// and balance, the chip-box button and the quest badge; starts Classic and
// Quick tables at the automatic stake, opens the private-table popup and the
// lobby's popups, the leaderboard, the share sheet and the store pages.
// CoinAdd is the one way the lobby credits chips.
//
// Other screens and managers reach it through Inst, which is set only while
// the "Dashboard" scene is loaded. Its node tree is in lobby/DashboardScene.h.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/node.h"
#include "platform/services.h"

class DashboardUI : public eng::Behaviour {
 public:
  static inline DashboardUI* Inst = nullptr;

  eng::ImageView* profilePic = nullptr;
  eng::Text* userName = nullptr;
  eng::Text* userChip = nullptr;
  eng::Text* bonus_txt = nullptr;       // the chip-box button's label
  eng::Text* questCountText = nullptr;  // its parent node is the badge
  eng::Button* bonusBtn = nullptr;
  eng::Button* CollectBonusCoins = nullptr;
  eng::ParticleEmitter* _coinBlastParticle = nullptr;
  // The automatic stake shown on the Classic and Quick cards (decoration).
  eng::Text* classicBoot = nullptr;
  eng::Text* quickBoot = nullptr;

  // Layout settings.
  std::string moreGameLink = "https://play.google.com/store/apps/dev?id=Pelmora+Games";

  void Awake() override;
  void Start() override;  // the opening steps
  void OnDestroy() override;

  void SetuserDetail();
  void UpdateQuestNotification();
  void OnDashboardBtnClick(const std::string& str);
  // 0 Classic, 1 Quick, 2 Private.
  void onPlayingOptionsClick(int index);
  void PlayGAME();
  void CoinAdd(double coins);
  // Index into GS._BetValues for the balance: the dearest bet with
  // balance > 5 x bet, else 0.
  int fetchAutoassignChipToPlay() const;
  // The share sheet's answer; static, as it may come after the screen is gone.
  static void OnShareResult(eng::ShareResult result, const std::string& shareTarget);

  // The chip box (lobby/DashboardBox.cpp), with the run-long
  // TimerController's count and the MagicBox picture. ShowMagicTimers: the
  // label shows the countdown, or "Collect Coins" and the box opens (called
  // by the timer each second, and as the screen opens, so a box that became
  // ready during a table opens on the way back). ShowHideCollectBonus(true)
  // opens it; (false) collects it: onCollectChip pays the box once, and the
  // timer calls ChangeStoreChipFade 2 s later for the next countdown.
  void ShowMagicTimers();
  void ShowHideCollectBonus(bool isShow);
  void onCollectChip();
  void ChangeStoreChipFade();

  bool isBoxOpen() const { return isopen; }

 private:
  void SignInCheck();
  void BackFromTable();
  void OpenPopup(const eng::Prefab& prefab);
  void Share();
  void ShowNotEnoughCoins(const std::string& msg);

  bool isopen = false;
};
