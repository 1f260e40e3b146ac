// The quest popup's templates: the popup (node tree in QuestPopupUI.h) and
// one row. Canvas units, y up.
#include <cstring>

#include "kit/KeyFocus.h"
#include "kit/ScreenKit.h"
#include "lobby/QuestPopupUI.h"

using eng::Node;

namespace {

// The vertical figures fit together: the list spans y 158 down to -290 inside a panel reaching
// ±320, and the tabs span 171 to 233, clear of the list's top. Changing one of them means checking
// the others.
constexpr eng::Vec2 kPanelSize{900, 640};
constexpr eng::Vec2 kListSize{836, 448};
constexpr float kListY = -66;
constexpr eng::Vec2 kTabSize{280, 62};
constexpr float kTabsY = 202;
constexpr float kRowWidth = 820;
const eng::Color kSoft{1, 1, 1, 0.72f};
const eng::Color kOffTab = eng::Color::rgba8(206, 212, 222);

// The code is copied into a string the callback owns, and the controller is looked up at each tap,
// so a tap with no popup alive does nothing.
std::function<void()> Code(const char* code) {
  return [code = std::string(code)] {
    if (QuestPopupUI::Inst) QuestPopupUI::Inst->onBtnClick(code);
  };
}

// Invisible, taking taps: over the rows scrolled above or below the list.
void Cover(Node* panel, const char* name, float y, float height) {
  // The box has no picture, so raycast is what makes it catch taps; it is 1300 wide, 200 past the
  // panel on either side.
  kit::Box(panel, name, {0, y, 0}, {kPanelSize.x + 400, height})->raycast = true;
}

}  // namespace

// Builds a row with empty texts and wires its widgets into the QuestCell; setData then attaches
// the quest and SetData fills them in.
Node* BuildQuestCell(Node* parent) {
  // A little left of the list's middle: the scrollbar runs down its right edge.
  Node* row = kit::Box(parent, "QuestCell", {-8, 0, 0}, {kRowWidth, QuestPopupUI::kRowHeight});
  auto* cell = row->add<QuestCell>();
  // Eight units shorter than the row, which leaves a gap between neighbouring rows stacked 78
  // apart.
  cell->back = kit::Picture(row, "Back", {0, 0, 0}, {kRowWidth - 12, QuestPopupUI::kRowHeight - 8}, "questRow");
  cell->icon = kit::Picture(row, "Icon", {-368, 0, 0}, {56, 56}, "questPlay");
  cell->NameText = kit::Label(row, "NameText", {-110, 14, 0}, {440, 30}, "", 23, eng::Color::white(), true,
                              eng::TextAlign::Left);
  Node* bar = kit::Picture(row, "Bar", {-180, -17, 0}, {300, 16}, "questBarTrack")->node();
  cell->progressImage = kit::Picture(bar, "progressImage", {0, 0, 0}, {300, 16}, "questBarFill");
  // SetData sets this from the whole percent: 3 of 5 gives 60, so 0.6.
  cell->progressImage->fill_amount = 0;
  cell->ProgressText = kit::Label(row, "ProgressText", {40, -17, 0}, {120, 26}, "", 19, kSoft, true,
                                  eng::TextAlign::Left);
  kit::Picture(row, "Coin", {108, 0, 0}, {34, 34}, "coin");
  cell->BonusText =
      kit::Label(row, "BonusText", {186, 0, 0}, {112, 32}, "", 24, kit::kGold, true, eng::TextAlign::Left);
  // Made without a caption of its own, because SetData restyles and shifts _claimTxt once the
  // quest is claimed.
  cell->btnClaim = kit::LabelButton(row, "btnClaim", {326, 0, 0}, {138, 52}, "questClaimOff", "", 0, [cell] {
    cell->collect();
  });
  // Off until the row shows a finished quest: a claimed row never turns it on.
  cell->btnClaim->interactable = false;
  cell->_claimTxt = kit::Label(cell->btnClaim->node(), "_claimTxt", {0, 1, 0}, {124, 40}, "Claim", 22,
                               eng::Color::white(), true);
  return row;
}

Node* BuildQuestPopup(Node* parent) {
  kit::PopupParts parts = kit::MakePopupRoot(parent, "questUI", kPanelSize, "questPanel", [] {
    if (QuestPopupUI::Inst) QuestPopupUI::Inst->onCloseScreen();
  });
  // The controller's Start builds the first rows through the fields set below, so they must all be
  // filled before it runs.
  QuestPopupUI* ui = parts.root->add<QuestPopupUI>();
  parts.panel->set_name("popup");
  ui->questUI = parts.root;
  ui->popup = parts.panel;
  ui->closeBtn = parts.closeBtn;
  ui->questCellPrefab = BuildQuestCell;
  Node* panel = parts.panel;

  kit::Picture(panel, "Plaque", {0, 272, 0}, {340, 64}, "questPlaque");
  kit::Label(panel, "Title", {0, 273, 0}, {240, 50}, "QUESTS", 36, kit::kGold, true);

  kit::Picture(panel, "Tray", {0, kListY, 0}, {kListSize.x + 16, kListSize.y + 12}, "questTray");
  kit::ScrollList list = kit::MakeScrollList(panel, "List", {0, kListY, 0}, kListSize);
  // The same node as list.content: setData parents rows to it and lays them out through list, so
  // the two must stay in step.
  ui->rendContainer = list.content;
  ui->list = list;
  // With the present sizes top is 158 and bottom -290; each cover starts exactly at that edge and
  // runs 800 units outward.
  const float top = kListY + kListSize.y / 2, bottom = kListY - kListSize.y / 2;
  Cover(panel, "TopCover", top + 400, 800);
  Cover(panel, "BottomCover", bottom - 400, 800);

  // The tabs above the covers, so a tap on a tab reaches it.
  Node* tabs = kit::Box(panel, "Tabs", {0, kTabsY, 0}, {2 * kTabSize.x + 20, kTabSize.y});
  ui->colors = {eng::Color::white(), kOffTab};
  ui->tabPictures = {kit::UISprite("questTabOn"), kit::UISprite("questTabOff")};
  ui->tabLabelColors = {eng::Color::white(), kSoft};
  struct Tab {
    const char* node;
    const char* code;
    const char* label;
    float x;
  };
  // Centres at -150 and 150 leave a 20 unit gap between the tabs. The codes must match the strings
  // onBtnClick compares.
  const Tab kTabs[] = {{"btnDaily", "daily", "DAILY", -(kTabSize.x + 20) / 2},
                       {"btnMileStone", "milestone", "MILESTONES", (kTabSize.x + 20) / 2}};
  for (int i = 0; i < 2; ++i) {
    const Tab& t = kTabs[i];
    // Start selects the daily list but does not paint the tabs, so their first look has to be set
    // here.
    const int look = i == 0 ? 0 : 1;  // the popup opens on the daily tab
    eng::Button* b = kit::LabelButton(tabs, t.node, {t.x, 0, 0}, kTabSize, nullptr, "", 0, Code(t.code));
    auto* img = b->node()->get<eng::ImageView>();
    img->sprite = ui->tabPictures[look];
    img->tint = ui->colors[look];
    kit::Label(b->node(), "Label", {0, 1, 0}, {kTabSize.x - 24, 40}, t.label, 26, ui->tabLabelColors[look], true);
    // Index 0 must be the daily tab, as PaintTabs counts them.
    ui->tabs[i] = img;
    (i == 0 ? ui->btnDaily : ui->btnMileStone) = b;
  }

  // Sits on the controller's own node, where DeclareKeys looks for it to refill the focus order
  // whenever the rows are rebuilt.
  auto* focus = parts.root->add<kit::KeyFocus>();
  focus->back = [] {
    if (QuestPopupUI::Inst) QuestPopupUI::Inst->onCloseScreen();
  };
  // Up and Down scroll a row at a time, Home and End to either end.
  focus->on_key = [view = list.viewport->get<kit::ScrollView>()](const char* key) {
    if (!view) return false;
    // Offsets grow downwards from 0 at the top, so Up subtracts one row height.
    if (!std::strcmp(key, kit::keys::kUp)) view->scroll_by(-QuestPopupUI::kRowHeight);
    else if (!std::strcmp(key, kit::keys::kDown)) view->scroll_by(QuestPopupUI::kRowHeight);
    else if (!std::strcmp(key, kit::keys::kHome)) view->scroll_to(0);
    else if (!std::strcmp(key, kit::keys::kEnd)) view->scroll_to(view->max_offset());
    else return false;
    return true;
  };
  return parts.root;
}
