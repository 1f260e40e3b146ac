// QuestPopupUI: the quest popup, opened by the dashboard's "quest" button
// (GS.QuestPopup) as a child of the dashboard. Two tabs, the daily and the
// milestone quests, one QuestCell row per quest in a scrolling list; a
// finished quest's claim button pays its bonus through DashboardUI.CoinAdd
// and closes the popup, so one opening pays at most one claim. Closing
// without a claim shows an interstitial four times in ten.
//
// Node paths, relative to the scene root, under the dashboard:
//
//   Dashboard/questUI                  QuestPopupUI + KeyFocus (tabs, the claim buttons in view, closeBtn;
//                                      Up/Down/Home/End scroll the list; back closes); `questUI`, faded
//     Dim                              takes every tap under the popup
//     popup                            `popup`, the panel
//       Plaque Title                   "QUESTS" on its plaque
//       Tray                           behind the list
//       List                           the scrolling list: drags and the mouse wheel; clips the rows
//         Content                      `rendContainer`, 78 units a row
//           Daily0 .. Daily7           QuestCell rows by quest id on the daily tab,
//           Milestone0 .. Milestone8     or on the milestone tab
//             Back Icon                the row's picture, the quest's kind
//             NameText                 `NameText`
//             Bar                      the progress bar's track
//               progressImage          `progressImage`, fill 0..1 in whole percent
//             ProgressText             `ProgressText`, "3 / 5"
//             Coin BonusText           `BonusText`, the chips a claim pays
//             btnClaim                 TAP: claim (`btnClaim`, off until the quest is finished)
//               _claimTxt              `_claimTxt`: "Claim", or "Claimed"
//         Bar                          the scrollbar, shown while the rows do not fit
//       TopCover BottomCover           take the taps on rows scrolled out of the list
//       Tabs
//         btnDaily                     TAP: "daily" (`btnDaily`; its picture `tabs[0]`); off while selected
//           Label
//         btnMileStone                 TAP: "milestone" (`btnMileStone`, `tabs[1]`)
//           Label
//     closeBtn                         TAP: close (`closeBtn`)
#pragma once
#include <array>
#include <string>
#include <vector>

#include "kit/ScreenKit.h"
#include "lobby/QuestData.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/node.h"
#include "platform/sprite.h"

// One row: a quest's name, progress, bonus and claim button.
class QuestCell : public eng::Behaviour {
 public:
  eng::Text* NameText = nullptr;
  eng::Text* ProgressText = nullptr;
  eng::Text* BonusText = nullptr;
  eng::ImageView* progressImage = nullptr;
  eng::Button* btnClaim = nullptr;  // starts off: only SetData turns it on
  eng::Text* _claimTxt = nullptr;
  eng::ImageView* back = nullptr;  // the row's picture: warmer once the quest is finished
  eng::ImageView* icon = nullptr;  // the quest's kind (decoration)
  QuestVoPtr _questDetail;

  QuestCell() {
    has_update = false;
    has_start = false;
  }
  // Shows _questDetail; a milestone row first renews a claimed milestone.
  // Returns whether the record changed (renewed, or clamped to its target).
  bool SetData(bool isDaily);
  void collect();
};

class QuestPopupUI : public eng::Behaviour {
 public:
  static inline QuestPopupUI* Inst = nullptr;
  static constexpr float kRowHeight = 78;

  eng::Node* questUI = nullptr;  // root, faded
  eng::Node* popup = nullptr;
  eng::Node* closeBtn = nullptr;
  eng::Prefab questCellPrefab;  // makes one row under its parent, with its QuestCell
  eng::Node* rendContainer = nullptr;
  kit::ScrollList list;  // the scrolling list; its content is rendContainer
  std::vector<eng::Weak<eng::Node>> objsList;
  eng::Button* btnDaily = nullptr;
  eng::Button* btnMileStone = nullptr;
  std::array<eng::Color, 2> colors{};  // [0] selected tab, [1] the other
  std::array<eng::ImageView*, 2> tabs{};  // [0] daily, [1] milestone
  // Layout: the selected tab's picture and label colour, [1] the other's.
  std::array<eng::SpritePtr, 2> tabPictures{};
  std::array<eng::Color, 2> tabLabelColors{};
  QuestVoPtr winnerVo;
  bool isAnimStated = false;

  void Awake() override;
  void Start() override;  // the opening
  void Update() override;
  void OnDestroy() override;
  bool OnBackKey() override;

  void onBtnClick(const std::string& str);
  // v = 1 selects the daily tab, v = 0 the milestone tab.
  void SelectButtons(int v);
  void setData();
  void onCollect(const QuestVoPtr& vo);
  void onCloseScreen();

 private:
  void CloseScreen();
  void PaintTabs(int selected);  // 0 daily, 1 milestone
  void DeclareKeys();
  bool closing_ = false;
  bool paid_ = false;
};

// The popup's template (GS.QuestPopup): its node tree under parent, the
// controller on the root "questUI".
eng::Node* BuildQuestPopup(eng::Node* parent);
// One row's template (questCellPrefab): a "QuestCell" node under parent.
eng::Node* BuildQuestCell(eng::Node* parent);
