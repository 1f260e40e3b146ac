// The dashboard's controller: its opening steps, the profile display and
// quest badge, the chip credit, the lobby buttons, the play buttons and the
// automatic stake; and GS.isAppInstall, which only the lobby's sign-in
// check asks.
#include "lobby/DashboardUI.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <span>

#include "lobby/AlertUI.h"
#include "lobby/AutoStake.h"
#include "lobby/Preloader.h"
#include "lobby/QuestManager.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "quillane_version.h"
#include "services/AdmobManagar.h"
#include "services/LeaderboardManager.h"
#include "table/GS.h"

namespace {

// Drives the lobby from its opening to the start of a table. Start fills the display, then either
// checks sign-in after the splash or handles the return from a table, and leaves a repeating
// banner check running. Button taps arrive as text codes in OnDashboardBtnClick, and card taps as
// numbers in onPlayingOptionsClick, which stores the variant before PlayGAME checks the balance
// and loads. Balance changes made here pass through CoinAdd to SetuserDetail, which redraws,
// reports and saves in one go.
constexpr const char* kProductName = "Quillane";
constexpr const char* kPlayGamesPackage = "com.google.android.play.games";
constexpr double kBannerCheckSeconds = 1;  // real time

// Stands in for GS.FirebaseAnalytics until the analytics manager exists.
void SendEvent(const std::string& name) {
  if (auto& analytics = eng::Services::get().analytics) analytics->log_event(name, "");
}

// Changes only a to z, whatever the locale, so event names come out the same on every device:
// "freechip" becomes "FREECHIP".
std::string UpperInvariant(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

const char* ShareResultName(eng::ShareResult r) {
  switch (r) {
    case eng::ShareResult::Shared:
      return "Shared";
    case eng::ShareResult::NotShared:
      return "NotShared";
    case eng::ShareResult::Unknown:
      break;
  }
  return "Unknown";
}

}  // namespace

// Counts a package as installed when it has a launch intent. A missing package service or an
// exception gives false, which sends SignInCheck to its reminder instead of the sign-in.
bool GS::isAppInstall(const std::string& packageName) const {
  try {
    auto& packages = eng::Services::get().packages;
    return packages && packages->has_launch_intent(packageName);
  } catch (const std::exception& e) {
    eng::log::warn(std::string("exception ") + e.what());
  } catch (...) {
    eng::log::warn("exception (unknown)");
  }
  return false;
}

void DashboardUI::Awake() {
  Inst = this;
}

void DashboardUI::OnDestroy() {
  // If another dashboard has already taken Inst, the old one's teardown must leave it alone.
  if (Inst == this) Inst = nullptr;
}

void DashboardUI::Start() {
  GS* gs = GS::Inst;
  SetuserDetail();
  ShowMagicTimers();
  // Read here and cleared below, so one arrival from the splash gets the sign-in check and later
  // openings go to BackFromTable. With no GS the lobby also takes the BackFromTable path.
  if (gs && gs->fromSplash)
    SignInCheck();
  else
    BackFromTable();
  if (gs) {
    gs->fromSplash = false;
    gs->isLossgame = false;
  }
  // No banner survives on the lobby: one now and one every second after.
  auto suppress = [] {
    if (AdmobManagar::Inst) AdmobManagar::Inst->DestroyBanner();
  };
  // The repeating call first fires after a full second, so this direct one covers the opening.
  suppress();
  eng::scheduler().invoke_repeating(this, kBannerCheckSeconds, kBannerCheckSeconds, suppress, "BannerSuppressor");
}

void DashboardUI::SignInCheck() {
  GS* gs = GS::Inst;
  if (!gs) return;
  auto& store = eng::PreferenceStore::instance();
  // With Play Games installed, a missing "playgames" key or a stored 1 goes on to authenticate;
  // any other stored value ends the check silently.
  if (gs->isAppInstall(kPlayGamesPackage)) {
    // Only a decline (or an unavailable service) ever writes 0 there.
    if (store.HasKey("playgames") && store.GetInt("playgames") != 1) return;
    gs->AuthenticateGPG();
    return;
  }
  const int n = store.GetInt("GplusCount", 0);
  // Shows on counts 0, 5, 10 and so on: the first such visit, then every fifth. The stored count
  // rises on each visit, shown or not.
  if (n % 5 == 0) gs->ShowToastMsg("Google play game services required for save your game progress and data.", 2);
  // Starts again at 0 at INT_MAX, as adding 1 there would overflow a signed int.
  store.SetInt("GplusCount", n < INT_MAX ? n + 1 : 0);
  store.Save();
}

void DashboardUI::BackFromTable() {
  GS* gs = GS::Inst;
  if (LeaderboardManager::Inst) LeaderboardManager::Inst->WriteUpdateData();
  auto& rng = eng::Random::instance();
  // A draw of 14 or less asks for a rating, but not once the "rate" key exists, whatever its
  // value. The return below keeps the prompt and the interstitial from coming on the same visit.
  if (rng.Range(0, 100) <= 14 && !eng::PreferenceStore::instance().HasKey("rate")) {
    SendEvent("RateUs");
    if (gs) OpenPopup(gs->rateUsPrefeb);
    return;
  }
  if (rng.Range(0, 10) <= 2 && AdmobManagar::Inst) AdmobManagar::Inst->ShowInterstial();
}

// Call after any change to the profile or balance. Besides the labels it reports the chips,
// refreshes the quest badge and saves; without a loaded profile it does none of these.
void DashboardUI::SetuserDetail() {
  GS* gs = GS::Inst;
  if (!gs || !gs->myProfile.myInfo) return;
  const PlayerInfo& me = *gs->myProfile.myInfo;
  if (profilePic) profilePic->sprite = me.getUserProfilePicture();
  if (userChip) userChip->text = GS::FormatNumber(me.chip);
  if (userName) userName->text = me.username;
  // The same limit and comparison as PlayGAME, so a card that names a boot is one the player can
  // start. With a floor of 100, 99 chips shows "Needs 100" and exactly 100 shows "Boot 100".
  const double floor = gs->_BetValues[0];
  const std::string stake =
      me.chip < floor ? "Needs " + GS::FormatNumber(floor) : "Boot " + GS::FormatNumber(gs->_BetValues[fetchAutoassignChipToPlay()]);
  for (eng::Text* t : {classicBoot, quickBoot})
    if (t) t->text = stake;
  if (LeaderboardManager::Inst) LeaderboardManager::Inst->AuthenticateANDReport(me.chip);
  UpdateQuestNotification();
  gs->SaveData();
}

void DashboardUI::UpdateQuestNotification() {
  // No manager counts as no pending quests, which hides the badge.
  const int32_t n = QuestManager::Inst ? QuestManager::Inst->pendingQuestCount() : 0;
  if (!questCountText) return;
  questCountText->text = std::to_string(n);
  if (eng::Node* badge = questCountText->node()->parent()) badge->set_active(n > 0);
}

void DashboardUI::CoinAdd(double coins) {
  GS* gs = GS::Inst;
  if (!gs || !gs->myProfile.myInfo) return;
  if (_coinBlastParticle) _coinBlastParticle->emit(eng::Random::instance().Range(400, 500));
  // Credited before SetuserDetail, which displays, reports and saves the balance it finds; the
  // other order would save the old one.
  gs->myProfile.myInfo->chip += coins;
  SetuserDetail();
  gs->ShowCustomToastMessage(coins, 1);
}

// Builds the popup under this screen's node. An empty template is skipped, so a button whose popup
// was never set does nothing.
void DashboardUI::OpenPopup(const eng::Prefab& prefab) {
  if (prefab) prefab(node());
}

void DashboardUI::ShowNotEnoughCoins(const std::string& msg) {
  if (AlertUI* alert = ShowAlert(node(), "Alert", msg)) alert->ShowButton(3);
}

void DashboardUI::OnDashboardBtnClick(const std::string& str) {
  GS* gs = GS::Inst;
  if (gs) gs->PlaySFX(0);
  if (str == "quest") {
    if (gs) OpenPopup(gs->QuestPopup);
  } else if (str == "profile") {
    if (gs) OpenPopup(gs->profilePrefeb);
  } else if (str == "setting") {
    if (gs) OpenPopup(gs->settingPrefeb);
  } else if (str == "leaderboard") {
    LeaderboardManager* lb = LeaderboardManager::Inst;
    // Only a signed-in player gets the board; everyone else, including when there is no manager,
    // gets the alert with its three buttons.
    if (lb && lb->socialAuthenitcated()) {
      lb->AuthenticateANDShowLeaderboard();
    } else if (AlertUI* alert = ShowAlert(node(), "Google Leaderboard",
                                          "Please sign in or install google play services for access world wide "
                                          "players leaderboard.")) {
      alert->ShowButton(0, false);
      alert->ShowButton(5);
      alert->ShowButton(6);
    }
  } else if (str == "bonus") {
    // False means collect: it hides the collect button and lets onCollectChip decide whether the
    // box pays.
    ShowHideCollectBonus(false);
  } else if (str == "share") {
    Share();
  } else if (str == "rate") {
    if (gs) eng::Services::get().browser->open_url(gs->androidAppLink);
  } else if (str == "moregame") {
    eng::Services::get().browser->open_url(moreGameLink);
  } else if (str == "freechip") {
    if (gs) OpenPopup(gs->FreeChips);
  }
  // Sent for every code after its action, even if the action could not run, so the event records
  // the tap and not its success.
  SendEvent(UpperInvariant(str));
}

void DashboardUI::Share() {
  GS* gs = GS::Inst;
  if (!gs) return;
  const std::string subject = std::string(kProductName) + eng::kVersion;
  eng::Services::get().share->share(gs->GameIconPath, subject, gs->_shareTxt + gs->androidAppLink,
                                     &DashboardUI::OnShareResult);
}

void DashboardUI::OnShareResult(eng::ShareResult result, const std::string& shareTarget) {
  eng::log::info(std::string("Share result: ") + ShareResultName(result) + ", selected app: " + shareTarget);
  // Only a confirmed share advances the quest; NotShared and Unknown are just logged.
  if (result == eng::ShareResult::Shared && QuestManager::Inst)
    QuestManager::Inst->UpdateQuest(QuestType::ShareBonus, 1, Varient::Classic);
}

void DashboardUI::onPlayingOptionsClick(int index) {
  GS* gs = GS::Inst;
  // Taps are dropped while touchEnable is true, despite its name; check the code that sets it
  // before changing this test.
  if (!gs || gs->touchEnable) return;
  gs->TouchDisable();
  gs->PlaySFX(0);
  // Keeps the cast below within the three variants.
  if (index < 0 || index > 2) return;  // not a play button: no variant to store
  TableInfo& table = *gs->_tableInfo;
  table.gameVarient = static_cast<Varient>(index);
  if (index == 2) {
    // The private popup needs only the lowest bet, as PlayGAME does. TotalRound is not set on this
    // path.
    if (gs->myProfile.myInfo->chip >= gs->_BetValues[0])
      OpenPopup(gs->PrivateTable);
    else
      ShowNotEnoughCoins("You do not have enough coins to create Private Table! Get free coins or purchase coins.");
    return;
  }
  // Must agree with the rounds printed on the cards in the scene's kModes: 5 for Classic, 1 for
  // Quick.
  table.TotalRound = index == 0 ? 5 : 1;
  PlayGAME();
}

void DashboardUI::PlayGAME() {
  GS* gs = GS::Inst;
  if (!gs || !gs->myProfile.myInfo) return;
  // A balance equal to the lowest bet is enough. The check comes before the loading overlay, so a
  // refusal leaves the lobby visible under its alert.
  if (gs->myProfile.myInfo->chip < gs->_BetValues[0]) {
    ShowNotEnoughCoins("You do not have enough coins to play the game! Get free coins or purchase coins.");
    return;
  }
  if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
  gs->LoadGameWithTableInfo(fetchAutoassignChipToPlay());
}

// Passes the current balance to the free function of the same name; the leading :: is needed
// because this member hides it. With bets of 100 and 500, a balance of 2500 picks 100, since 2500
// is not above 5 x 500, and 2501 picks 500. Without a profile the index is 0.
int DashboardUI::fetchAutoassignChipToPlay() const {
  GS* gs = GS::Inst;
  if (!gs || !gs->myProfile.myInfo) return 0;
  return ::fetchAutoassignChipToPlay(gs->myProfile.myInfo->chip, gs->_BetValues);
}
