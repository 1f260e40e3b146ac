// The splash scene's template: builds the node tree listed in SplashScene.h
// and hands the splash, the daily bonus screen and the wheel their fields.
//
// Layout, in canvas units: the title banner across the top (its drop ends
// at y 290 on the canvas), the wheel below it in the middle, the spin button
// under the wheel, and the collect box and the options panel over the
// wheel's lower half (y -60). The wheel's art is drawn at its listed size and
// the group scaled to fit between the title and the button.
#include "lobby/SplashScene.h"

#include "kit/KeyFocus.h"
#include "kit/ScreenKit.h"
#include "lobby/DailyBonusUI.h"
#include "lobby/DailyWheel.h"
#include "lobby/Preloader.h"
#include "lobby/SplashUI.h"
#include "lobby/WheelLayout.h"
#include "platform/engine.h"

using eng::Node;
using eng::Vec3;

namespace {

const eng::Vec2 kCanvas{eng::kCanvasWidth, eng::kCanvasHeight};
// The daily bonus screen's children sit at these local anchors, so the
// drops and the box keep their own local targets (title 200, box -113,
// options 0) whatever the canvas.
constexpr Vec3 kTitleSlot{0, 130, 0};
constexpr Vec3 kBoxSlot{0, 93, 0};
constexpr Vec3 kOptionsSlot{0, -20, 0};
constexpr Vec3 kWheelArea{0, 10, 0};
constexpr float kWheelScale = kWheelShownScale;
constexpr Vec3 kSpinButton{0, -266, 0};
constexpr Vec3 kOffAbove{0, 550, 0};
constexpr Vec3 kOffBelow{0, -550, 0};

void BuildWheel(Node* screen, DailyWheel*& wheel_out) {
  Node* area = kit::Box(screen, "WheelArea", kWheelArea, {580, 580});
  area->local_scale = {kWheelScale, kWheelScale, 1};
  area->blocks_pointer = false;
  kit::Picture(area, "WheelFrame", {0, 0, 0}, {580, 580}, "wheelFrame");
  eng::ImageView* face = kit::Picture(area, "Wheel", {0, 0, 0}, {520, 520}, "wheel");
  DailyWheel* wheel = face->node()->add<DailyWheel>();
  kit::Picture(area, "WheelPointer", {0, 274, 0}, {64, 88}, "wheelPointer");
  Node* centre = kit::Box(area, "spinCenterTxt", {0, 0, 0}, {140, 140});
  wheel->spinCenterTxt = centre->add<SpinHint>();
  wheel->prizeImg = kit::Picture(centre, "prizeImg", {0, 0, 0}, {140, 140}, "wheelCentre0");
  wheel->prizes = {kit::UISprite("wheelCentre0"), kit::UISprite("wheelCentre1")};

  wheel->spinBTN = kit::LabelButton(screen, "spinBTN", kSpinButton, {200, 72}, "spinButton0", "", 0, [] {
    if (DailyWheel::Inst) DailyWheel::Inst->OnSpinBtnClick();
  });
  wheel->spinBtn = wheel->spinBTN->node()->get<eng::ImageView>();
  wheel->SpinSprite = {kit::UISprite("spinButton0"), kit::UISprite("spinButton1")};
  wheel_out = wheel;
}

void BuildCollectBox(Node* screen, DailyWheel* wheel) {
  Node* slot = kit::Box(screen, "BoxSlot", kBoxSlot, {0, 0});
  Node* box = kit::Panel(slot, "CollectBox", kOffBelow, {460, 240}, "collectBox")->node();
  kit::Label(box, "Title", {0, 72, 0}, {400, 40}, "YOU WON", 30, kit::kGold, true);
  wheel->mybonusChips =
      kit::Label(box, "mybonusChips", {0, 12, 0}, {420, 60}, "", 46, eng::Color::white(), true);
  wheel->collectBtn =
      kit::LabelButton(box, "collectBtn", {0, -70, 0}, {220, 64}, "button", "COLLECT", 28, [] {
        if (DailyWheel::Inst) DailyWheel::Inst->CollectAndHide();
      });
  wheel->collectBtn->interactable = false;  // until the box comes up with a prize in it
  wheel->CollectBox = box;
}

void BuildOptions(Node* screen, DailyBonusUI* ui) {
  Node* slot = kit::Box(screen, "OptionsSlot", kOptionsSlot, {0, 0});
  Node* options = kit::Panel(slot, "options", kOffAbove, {460, 200}, "panel")->node();
  kit::Label(options, "Text", {0, 42, 0}, {420, 40}, "Come back tomorrow for another spin!", 24);
  ui->skipBtn = kit::LabelButton(options, "skipBtn", {0, -42, 0}, {220, 64}, "button", "CONTINUE", 28, [] {
    if (DailyBonusUI::Inst) DailyBonusUI::Inst->OnDailyOptionsClick("skip");
  });
  options->opacity = 0;
  options->set_active(false);  // comes with the second showing
  ui->options = options;
}

}  // namespace

void BuildSplashScene(Node* scene_root) {
  Node* splash = kit::Box(scene_root, "Splash", {0, 0, 0}, kCanvas);
  SplashUI* splashUI = splash->add<SplashUI>();
  kit::Picture(splash, "Bg", {0, 0, 0}, kCanvas, "splashBg");
  Node* logo = kit::Box(splash, "logoObj", {0, 20, 0}, {640, 300});
  kit::Picture(logo, "Logo", {0, 0, 0}, {640, 300}, "splashLogo");
  splashUI->logoObj = logo;

  // The daily bonus screen, hidden (scale 0) until the splash shows it.
  Node* screen = kit::Box(splash, "DailyBonus", {0, -40, 0}, kCanvas);
  screen->local_scale = {0, 0, 0};
  DailyBonusUI* ui = screen->add<DailyBonusUI>();
  DailyWheel* wheel = nullptr;
  BuildWheel(screen, wheel);
  Node* titleSlot = kit::Box(screen, "TitleSlot", kTitleSlot, {0, 0});
  Node* title = kit::Box(titleSlot, "daily_bonus_title", kOffAbove, {560, 120});
  title->blocks_pointer = false;
  ui->_titleImg = kit::Picture(title, "_titleImg", {0, 0, 0}, {560, 120}, "dailyTitle0");
  ui->daily_bonus_title = title;
  ui->daily_bonus_offer_text = {kit::UISprite("dailyTitle0"), kit::UISprite("dailyTitle1")};
  BuildCollectBox(screen, wheel);
  BuildOptions(screen, ui);

  // Over the screen: the burst stays when the screen scales away.
  Node* coins = kit::Box(splash, "coinPrefab", {0, -60, 0}, {360, 120});
  wheel->coinPrefab = coins->add<eng::ParticleEmitter>();
  wheel->coinPrefab->color = kit::kGold;

  auto* keys = splash->add<kit::KeyFocus>();
  keys->order = {wheel->spinBTN->node(), wheel->collectBtn->node(), ui->skipBtn->node()};
  keys->default_button = wheel->spinBTN->node();
  // Back takes the continue option once it is offered; before that the day's
  // prize waits on screen and back does nothing.
  keys->back = [] {
    DailyBonusUI* b = DailyBonusUI::Inst;
    if (b && b->options && b->options->active_self() && b->OptionsInteractable())
      b->OnDailyOptionsClick("skip");
  };
  ui->keyFocus = keys;
  wheel->keyFocus = keys;

  BuildPreloader(scene_root);
}

