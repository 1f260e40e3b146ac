// The lobby screen's template: builds the node tree listed in
// DashboardScene.h and hands DashboardUI its fields. Canvas units.
#include "lobby/DashboardScene.h"

#include <string>
#include <vector>

#include "kit/KeyFocus.h"
#include "kit/ScreenKit.h"
#include "lobby/DashboardUI.h"
#include "lobby/EarnFreeChips.h"
#include "lobby/MagicBox.h"
#include "lobby/PlayBtnCell.h"
#include "lobby/Preloader.h"
#include "lobby/PrivateUI.h"
#include "lobby/QuestPopupUI.h"
#include "platform/engine.h"
#include "table/GS.h"

using eng::Node;
using eng::Vec2;
using eng::Vec3;

namespace {

// Builds the lobby tree in three passes, mode cards, bottom icons and top bar, each of which adds
// its nodes under the one Dashboard node, stores the parts the controller needs in DashboardUI and
// appends its buttons to a focus list of its own. BuildDashboardScene joins those lists into one
// keyboard order. Taps carry a short string or an option number and look up DashboardUI::Inst when
// they happen, so no button keeps a pointer to the controller.
constexpr float kTopBarY = 312;
constexpr Vec2 kCardSize{230, 330};  // the centre card widens to 250
// Distance between card centres. With the centre card at 250 its edge lies at 125 and a side
// card's at 320 - 115 = 205, which leaves 80 clear.
constexpr float kCardGap = 320;
constexpr float kIconsY = -290;
const eng::Color kSoft{1, 1, 1, 0.78f};

// Makes a tap handler for one button code. The lambda owns a copy of the text, and a tap with no
// dashboard alive does nothing.
std::function<void()> Code(const char* code) {
  return [code = std::string(code)] {
    if (DashboardUI::Inst) DashboardUI::Inst->OnDashboardBtnClick(code);
  };
}

struct Mode {
  const char* node;
  // Must match the Varient order and the branches of onPlayingOptionsClick; it is independent of
  // the card's place in the row, so Quick stands first but sends 1.
  int option;  // onPlayingOptionsClick's index
  const char* picture;
  const char* title;
  const char* rounds;
};
// Left to right; Classic, the usual table, stands in the middle.
constexpr Mode kModes[] = {{"QuickBtn", 1, "modeQuick", "QUICK", "1 round"},
                           {"ClassicBtn", 0, "modeClassic", "CLASSIC", "5 rounds"},
                           {"PrivateBtn", 2, "modePrivate", "PRIVATE", "Choose stake"}};

struct Icon {
  const char* node;
  // Has to equal a string tested in OnDashboardBtnClick; a code unknown there opens nothing and is
  // still logged as an event.
  const char* code;
  const char* picture;
  const char* caption;
};
constexpr Icon kIcons[] = {{"questBtn", "quest", "iconQuest", "Quests"},
                           {"leaderboardBtn", "leaderboard", "iconLeaderboard", "Leaderboard"},
                           {"shareBtn", "share", "iconShare", "Share"},
                           {"rateBtn", "rate", "iconRate", "Rate us"},
                           {"moregameBtn", "moregame", "iconMoreGames", "More games"}};

void BuildTopBar(Node* screen, DashboardUI* ui, std::vector<eng::Weak<Node>>& order) {
  Node* bar = kit::Picture(screen, "TopBar", {0, kTopBarY, 0}, {eng::kCanvasWidth, 96}, "topBar")->node();

  eng::Button* profile = kit::LabelButton(bar, "profileBtn", {-584, 0, 0}, {84, 84}, nullptr, "", 0, Code("profile"));
  ui->profilePic = kit::Picture(profile->node(), "profilePic", {0, 0, 0}, {70, 70}, nullptr);
  kit::Picture(profile->node(), "Frame", {0, 0, 0}, {84, 84}, "profileFrame");

  ui->userName = kit::Label(bar, "userName", {-410, 18, 0}, {240, 32}, "", 24, eng::Color::white(), true,
                            eng::TextAlign::Left);
  kit::Picture(bar, "ChipIcon", {-516, -17, 0}, {28, 28}, "chipIcon");
  ui->userChip = kit::Label(bar, "userChip", {-380, -17, 0}, {220, 30}, "", 24, kit::kGold, true,
                            eng::TextAlign::Left);

  ui->bonusBtn = kit::LabelButton(bar, "bonusBtn", {-40, 0, 0}, {250, 72}, "panel", "", 0, Code("bonus"));
  ui->bonusBtn->interactable = false;  // on while a box is open
  eng::ImageView* box = kit::Picture(ui->bonusBtn->node(), "MagicBox", {-84, 3, 0}, {84, 84}, nullptr);
  box->node()->add<MagicBox>()->img = box;
  // Stays empty until ShowMagicTimers fills it, first from DashboardUI::Start.
  ui->bonus_txt = kit::Label(ui->bonusBtn->node(), "bonus_txt", {38, 0, 0}, {164, 40}, "", 24, kit::kGold, true);
  // Sends the same code as the button it sits on, so both lead to ShowHideCollectBonus(false).
  // onCollectChip's open check keeps a tap that reaches both from paying twice.
  ui->CollectBonusCoins = kit::LabelButton(ui->bonusBtn->node(), "CollectBonusCoins", {0, -58, 0}, {150, 46},
                                           "button", "Collect", 22, Code("bonus"));
  ui->CollectBonusCoins->node()->set_active(false);

  eng::Button* free = kit::LabelButton(bar, "freechipBtn", {318, 0, 0}, {270, 70}, "buttonRed", "", 0, Code("freechip"));
  kit::Picture(free->node(), "Icon", {-100, 2, 0}, {56, 56}, "iconFreeChips");
  kit::Label(free->node(), "Label", {28, 0, 0}, {190, 44}, "FREE CHIPS", 26, eng::Color::white(), true);

  eng::Button* setting = kit::LabelButton(bar, "settingBtn", {584, 0, 0}, {64, 64}, "iconSetting", "", 0, Code("setting"));

  // Focus order, which is not the left-to-right order on screen: free chips, box, profile,
  // settings.
  for (eng::Button* b : {free, ui->bonusBtn, profile, setting}) order.push_back(b->node());
}

void BuildModes(Node* screen, DashboardUI* ui, std::vector<eng::Weak<Node>>& order) {
  Node* modes = kit::Box(screen, "Modes", {0, 12, 0}, {1000, 360});
  // A node without size at the middle of the row; all the cards share it as their reference, so
  // moving it shifts what they measure against.
  Node* centre = kit::Box(modes, "Centre", {0, 0, 0}, {0, 0});
  for (size_t i = 0; i < std::size(kModes); ++i) {
    const Mode& m = kModes[i];
    // Index 0, 1, 2 gives x = -320, 0, 320. The - 1 centres a row of three, so another card would
    // need a new offset.
    const float x = kCardGap * (static_cast<float>(i) - 1);
    const int option = m.option;
    eng::Button* card = kit::LabelButton(modes, m.node, {x, 0, 0}, kCardSize, m.picture, "", 0, [option] {
      if (DashboardUI::Inst) DashboardUI::Inst->onPlayingOptionsClick(option);
    });
    Node* n = card->node();
    kit::Label(n, "Rounds", {0, -86, 0}, {220, 34}, m.rounds, 24, eng::Color::white(), true);
    eng::Text* boot = kit::Label(n, "Boot", {0, -124, 0}, {220, 30}, "", 20, kit::kGold);
    // Classic and Quick hand over their stake labels because SetuserDetail rewrites them with
    // every balance change. Private has no automatic stake, so its line is fixed here.
    if (option == 0) ui->classicBoot = boot;
    if (option == 1) ui->quickBoot = boot;
    if (option == 2) boot->text = "1, 3, 4 or 5 rounds";
    auto* cell = n->add<PlayBtnCell>();
    cell->_rect = centre;
    cell->_cell = n;
    // The card's width at rest, the same value the button was built with; keep the two equal when
    // resizing cards.
    cell->naturalWidth = kCardSize.x;
    order.push_back(n);
  }
}

void BuildIcons(Node* screen, DashboardUI* ui, std::vector<eng::Weak<Node>>& order) {
  Node* icons = kit::Box(screen, "Icons", {0, kIconsY, 0}, {900, 120});
  for (size_t i = 0; i < std::size(kIcons); ++i) {
    const Icon& c = kIcons[i];
    // Five icons 160 apart: index 0 lands at -320, index 2 at 0 and index 4 at 320. The - 2 is the
    // middle index of five.
    const float x = 160.f * (static_cast<float>(i) - 2);
    eng::Button* b = kit::LabelButton(icons, c.node, {x, 12, 0}, {72, 72}, c.picture, "", 0, Code(c.code));
    kit::Label(b->node(), "Caption", {0, -54, 0}, {150, 26}, c.caption, 18, kSoft);
    order.push_back(b->node());
    // Compared as std::string, since == on two const char* would compare addresses, not text.
    if (std::string(c.code) == "quest") {
      Node* badge = kit::Picture(b->node(), "Badge", {30, 30, 0}, {36, 36}, "badge")->node();
      // The label must stay a direct child of the badge: UpdateQuestNotification finds the badge
      // as the label's parent and switches that node.
      ui->questCountText = kit::Label(badge, "questCountText", {0, 1, 0}, {36, 30}, "0", 18, eng::Color::white(), true);
      badge->set_active(false);
    }
  }
}

}  // namespace

// The controller is added before any of its parts, because the builders write straight into its
// fields. The lists are joined only after all three builders have filled them.
void BuildDashboardScene(Node* scene_root) {
  // Set only while empty, so a template installed earlier is kept and building the lobby again
  // changes nothing. The next two lines follow the same rule.
  if (GS* gs = GS::Inst; gs && !gs->PrivateTable) gs->PrivateTable = BuildPrivateTable;
  if (GS* gs = GS::Inst; gs && !gs->FreeChips) gs->FreeChips = BuildEarnFreeChips;
  if (GS* gs = GS::Inst; gs && !gs->QuestPopup) gs->QuestPopup = BuildQuestPopup;

  Node* screen = kit::Box(scene_root, "Dashboard", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  DashboardUI* ui = screen->add<DashboardUI>();
  kit::Picture(screen, "Background", {0, 0, 0}, screen->size, "lobbyBg");

  // Focus: the mode cards, then the icons below and along the top.
  std::vector<eng::Weak<Node>> modes, icons, top;
  BuildModes(screen, ui, modes);
  BuildIcons(screen, ui, icons);
  BuildTopBar(screen, ui, top);

  // Bar centre less 17 is y = 295, the height of userChip inside the bar, so the coins burst over
  // the balance. Move both together.
  Node* blast = kit::Box(screen, "_coinBlastParticle", {-390, kTopBarY - 17, 0}, {220, 40});
  ui->_coinBlastParticle = blast->add<eng::ParticleEmitter>();
  ui->_coinBlastParticle->color = kit::kGold;

  auto* focus = screen->add<kit::KeyFocus>();
  focus->order = modes;
  focus->order.insert(focus->order.end(), icons.begin(), icons.end());
  focus->order.insert(focus->order.end(), top.begin(), top.end());
  // Found by path from the screen node, so the name must match the Classic entry in kModes.
  focus->default_button = screen->find("Modes/ClassicBtn");
  // No back action: the key goes to the engine's chain, where an open alert
  // answers it; the lobby itself has nothing to go back to.

  BuildPreloader(scene_root);
}

