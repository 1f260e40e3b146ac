// The free-chips popup: its template, the watch and close buttons, the reward
// and the closing with its interstitial draw.
#include "lobby/EarnFreeChips.h"

#include "kit/KeyFocus.h"
#include "kit/ScreenKit.h"
#include "lobby/AlertUI.h"
#include "lobby/DashboardUI.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/random.h"
#include "services/AdmobManagar.h"
#include "table/GS.h"

namespace {

// Builds the free-chips popup and runs it from opening to closing. The builder makes the node tree
// and hands the controller the nodes that its opening and closing animations use. Button taps and
// the back key arrive as a text code in one handler, which shows a video, shows an alert or
// closes. A rewarded video comes back through a callback that starts the closing and then pays a
// random amount. One flag, set when the closing starts and not reset, keeps it to a single run.
constexpr eng::Vec2 kPanelSize{640, 440};

}  // namespace

void EarnFreeChips::Awake() {
  Inst = this;
}

void EarnFreeChips::OnDestroy() {
  // A newer popup may already have put itself in Inst, and its pointer must survive the end of
  // this one.
  if (Inst == this) Inst = nullptr;
}

void EarnFreeChips::Start() {
  PopupAnimation::Open(freeCoinsUI, popup, closeBtn);
}

bool EarnFreeChips::OnBackKey() {
  OnFreeChipsBtnClick("close");
  return true;  // the popup is on top: nothing beneath hears it
}

void EarnFreeChips::OnFreeChipsBtnClick(const std::string& str) {
  if (closing_) return;  // a tap during the closing acts no more
  if (GS::Inst) GS::Inst->PlaySFX(0);
  if (str == "free") {
    AdmobManagar* ads = AdmobManagar::Inst;
    if (ads && ads->isRewardAvailable()) {
      // The callback is set before the video is shown, so it is in place whenever the video ends.
      AdmobManagar::rewardedOnClose = RewardedVideoOnClose(
          this, [this] { gotFreeCoins(); }, "EarnFreeChips.gotFreeCoins");
      ads->ShowRewardBasedVideo();
      return;
    }
    eng::Node* under = DashboardUI::Inst ? DashboardUI::Inst->node() : node()->parent();
    if (AlertUI* alert =
            ShowAlert(under, "Alert", "Reward based video not available! Please try again later."))
      alert->ShowButton(0);
  } else if (str == "close") {
    onCloseScreen();
  }
}

void EarnFreeChips::gotFreeCoins() {
  eng::log::info("gotFreeCoins >>>>>");
  onCloseScreen();
  // Range leaves out its upper bound, so the 29 amounts give indexes 0 to 28.
  const int index = eng::Random::instance().Range(0, static_cast<int>(bonusEarnFreeCoins.size()));
  const double coins = bonusEarnFreeCoins[index];
  if (DashboardUI::Inst) {
    DashboardUI::Inst->CoinAdd(coins);
  } else if (GS* gs = GS::Inst; gs && gs->myProfile.myInfo) {
    // No lobby to show the burst: the chips still reach the balance and the store.
    gs->myProfile.myInfo->chip += coins;
    gs->SaveData();
    gs->ShowCustomToastMessage(coins, 1);
  }
}

void EarnFreeChips::onCloseScreen() {
  if (closing_) return;
  // Set before the animation starts, so taps are ignored while it runs and FinalStep is not queued
  // twice.
  closing_ = true;
  PopupAnimation::Close(freeCoinsUI, popup, closeBtn, [this] { FinalStep(); });
}

void EarnFreeChips::FinalStep() {
  // The draw gives 0 to 9, and 0, 1 and 2 pass.
  if (eng::Random::instance().Range(0, 10) <= 2 && AdmobManagar::Inst) AdmobManagar::Inst->ShowInterstial();
}

eng::Node* BuildEarnFreeChips(eng::Node* parent) {
  // The handler looks up Inst at the tap instead of holding a controller pointer, because the
  // close button's handler is made before the controller exists.
  auto click = [](const char* code) {
    return [code = std::string(code)] {
      if (EarnFreeChips::Inst) EarnFreeChips::Inst->OnFreeChipsBtnClick(code);
    };
  };
  kit::PopupParts parts =
      kit::MakePopupRoot(parent, "freeCoinsUI", kPanelSize, "freeChipsPanel", click("close"));
  EarnFreeChips* ui = parts.root->add<EarnFreeChips>();
  parts.panel->set_name("popup");
  ui->freeCoinsUI = parts.root;
  ui->popup = parts.panel;
  ui->closeBtn = parts.closeBtn;
  eng::Node* panel = parts.panel;

  kit::Label(panel, "Title", {0, 172, 0}, {560, 52}, "FREE CHIPS", 38, kit::kGold, true);
  kit::Picture(panel, "Art", {0, 46, 0}, {300, 170}, "freeChipsArt");
  kit::Label(panel, "Msg", {0, -78, 0}, {580, 40}, "Watch a short video and win up to 5,000 chips!", 25);
  eng::Button* free =
      kit::LabelButton(panel, "freeBtn", {0, -160, 0}, {300, 72}, "button", "", 0, click("free"));
  kit::Picture(free->node(), "Icon", {-102, 1, 0}, {44, 44}, "iconVideo");
  kit::Label(free->node(), "Label", {24, 0, 0}, {200, 44}, "WATCH VIDEO", 28, eng::Color::white(), true);

  auto* focus = parts.root->add<kit::KeyFocus>();
  focus->order = {free->node(), parts.closeBtn};
  focus->default_button = free->node();
  focus->back = [] {
    if (EarnFreeChips::Inst) EarnFreeChips::Inst->OnFreeChipsBtnClick("close");
  };
  return parts.root;
}
