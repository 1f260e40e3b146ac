// The private-table popup: its template, the opening steps, the round count
// with its highlight, the stake slider, play and close.
#include "lobby/PrivateUI.h"

#include <algorithm>
#include <array>

#include "kit/KeyFocus.h"
#include "lobby/AlertUI.h"
#include "platform/prefs.h"
#include "table/GS.h"

namespace {

// The round counts on offer; the highlight rule fits these four over four images.
constexpr std::array<int, 4> kRoundOptions{1, 3, 4, 5};
constexpr eng::Vec2 kPanelSize{760, 480};

// The last index whose bet the balance covers (a balance equal to the bet pays it).
int MaxAffordableIndex(double balance, const std::array<int32_t, 8>& bets) {
  int last = 0;
  for (int i = 0; i < static_cast<int>(bets.size()); ++i)
    if (balance >= bets[i]) last = i;
  return last;
}

// The first index whose bet reaches the last table's boot, held within 0..max.
int OpeningIndex(int boot_amount, int max_index, const std::array<int32_t, 8>& bets) {
  int i = 0;
  while (i < static_cast<int>(bets.size()) - 1 && bets[i] < boot_amount) ++i;
  return std::min(i, max_index);
}

}  // namespace

void PrivateUI::Awake() {
  Inst = this;
}

void PrivateUI::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void PrivateUI::Start() {
  OpenPrivateUI(true);
  OnPlayOptionsClick(3);
  GS* gs = GS::Inst;
  if (!gs || !gs->myProfile.myInfo || !betSlider) return;
  betSlider->min = 0;
  betSlider->max = static_cast<float>(MaxAffordableIndex(gs->myProfile.myInfo->chip, gs->_BetValues));
  betSlider->set_value(
      static_cast<float>(OpeningIndex(gs->_tableInfo->boot_amount, static_cast<int>(betSlider->max), gs->_BetValues)));
  kit::SyncSlider(sliderParts);
  if (lowBetTxt) lowBetTxt->text = GS::FormatNumber(gs->_BetValues[0]);
  if (highBetTxt) highBetTxt->text = GS::FormatNumber(gs->_BetValues[static_cast<int>(betSlider->max)]);
  if (betValueTxt) betValueTxt->text = GS::FormatNumber(gs->_BetValues[static_cast<int>(betSlider->value())]);
}

void PrivateUI::OnDisable() {
  auto& store = eng::PreferenceStore::instance();
  store.SetInt("minIndex", 0);
  store.SetInt("maxIndex", 0);
  store.Save();
}

bool PrivateUI::OnBackKey() {
  OnPrivateUIBtnClick("close");
  return true;  // the popup is on top: nothing beneath hears it
}

void PrivateUI::OnPlayOptionsClick(int option) {
  GS* gs = GS::Inst;
  if (!gs) return;
  gs->PlaySFX(0);
  gs->_tableInfo->TotalRound = option;
  const int h = option == 1 ? 0 : option - 2;
  for (int i = 0; i < static_cast<int>(playModes.size()); ++i)
    if (playModes[i]) playModes[i]->node()->set_active(i == h);
}

void PrivateUI::OnSliderValueChange() {
  GS* gs = GS::Inst;
  if (!gs || !betSlider) return;
  betIndex = std::clamp(static_cast<int>(betSlider->value()), 0, static_cast<int>(gs->_BetValues.size()) - 1);
  if (betValueTxt) betValueTxt->text = GS::FormatNumber(gs->_BetValues[betIndex]);
}

void PrivateUI::OnPrivateUIBtnClick(const std::string& str) {
  GS* gs = GS::Inst;
  // Once closing or starting, a second tap must not act again (a second
  // "play" would set up another table).
  if (!gs || closing_ || starting_) return;
  gs->PlaySFX(0);
  if (str == "play") {
    starting_ = true;
    gs->LoadGameWithTableInfo(betIndex);
    // Seating failed (told in a toast): the popup stays usable.
    if (gs->_playersUIInfo.size() < 4) starting_ = false;
  } else if (str == "close") {
    OpenPrivateUI(false);
  }
}

void PrivateUI::OpenPrivateUI(bool isEnable) {
  if (isEnable) {
    PopupAnimation::Open(privateTableUI, popup, closeBtn);
    return;
  }
  if (closing_) return;
  closing_ = true;
  PopupAnimation::Close(privateTableUI, popup, closeBtn, nullptr);
}

eng::Node* BuildPrivateTable(eng::Node* parent) {
  using eng::Node;
  auto click = [](const char* code) {
    return [code = std::string(code)] {
      if (PrivateUI::Inst) PrivateUI::Inst->OnPrivateUIBtnClick(code);
    };
  };
  kit::PopupParts parts = kit::MakePopupRoot(parent, "privateTableUI", kPanelSize, "privatePanel", click("close"));
  PrivateUI* ui = parts.root->add<PrivateUI>();
  parts.panel->set_name("popup");
  ui->privateTableUI = parts.root;
  ui->popup = parts.panel;
  ui->closeBtn = parts.closeBtn;
  Node* panel = parts.panel;

  kit::Label(panel, "Title", {0, 190, 0}, {600, 48}, "Private Table", 34, kit::kGold, true);
  kit::Label(panel, "RoundsCaption", {0, 130, 0}, {600, 32}, "Rounds", 22);
  Node* rounds = kit::Box(panel, "Rounds", {0, 72, 0}, {660, 90});
  std::vector<eng::Weak<Node>> order;
  for (size_t i = 0; i < kRoundOptions.size(); ++i) {
    const int option = kRoundOptions[i];
    const float x = -240.f + 160.f * static_cast<float>(i);
    // The highlight first, so the button draws over its glow.
    eng::ImageView* glow =
        kit::Picture(rounds, "playModes" + std::to_string(i), {x, 0, 0}, {140, 92}, "roundHighlight");
    glow->node()->set_active(false);
    ui->playModes.push_back(glow);
    eng::Button* b = kit::LabelButton(rounds, "Rounds" + std::to_string(option), {x, 0, 0}, {120, 72},
                                      "roundButton", std::to_string(option), 32, [option] {
                                        if (PrivateUI::Inst) PrivateUI::Inst->OnPlayOptionsClick(option);
                                      });
    order.push_back(b->node());
  }

  kit::Label(panel, "StakeCaption", {0, 2, 0}, {600, 32}, "Stake", 22);
  Node* stake = kit::Box(panel, "Stake", {0, -40, 0}, {320, 52});
  // The amount reads on from the coin, whatever its length.
  kit::Picture(stake, "Coin", {-80, 0, 0}, {40, 40}, "coin");
  ui->betValueTxt =
      kit::Label(stake, "betValueTxt", {58, 0, 0}, {220, 52}, "", 36, kit::kGold, true, eng::TextAlign::Left);

  ui->sliderParts = kit::MakeSlider(panel, "betSlider", {0, -98, 0}, {520, 48}, 0, 0, true);
  ui->betSlider = ui->sliderParts.slider;
  ui->betSlider->on_value_changed = [parts = ui->sliderParts](float) {
    kit::SyncSlider(parts);
    if (PrivateUI::Inst) PrivateUI::Inst->OnSliderValueChange();
  };
  order.push_back(ui->sliderParts.slider->node());
  const eng::Color dim{1, 1, 1, 0.7f};
  ui->lowBetTxt = kit::Label(panel, "Low", {-190, -136, 0}, {140, 26}, "", 18, dim, false, eng::TextAlign::Left);
  ui->highBetTxt = kit::Label(panel, "High", {190, -136, 0}, {140, 26}, "", 18, dim, false, eng::TextAlign::Right);

  eng::Button* play = kit::LabelButton(panel, "playBtn", {0, -192, 0}, {240, 68}, "button", "PLAY", 30, click("play"));
  order.push_back(play->node());

  auto* focus = parts.root->add<kit::KeyFocus>();
  focus->order = std::move(order);
  focus->default_button = play->node();
  focus->back = [] {
    if (PrivateUI::Inst) PrivateUI::Inst->OnPrivateUIBtnClick("close");
  };
  return parts.root;
}
