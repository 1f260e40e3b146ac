// The alert popup (title, message, buttons by position) with its opening and
// closing animation, and the standard popup animation other popups share.
#include "lobby/AlertUI.h"

#include "kit/KeyFocus.h"
#include "kit/ScreenKit.h"
#include "lobby/Preloader.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "table/AppHooks.h"
#include "table/GS.h"

namespace {

void FadeOpacity(eng::Node* target, float from, float to, float time) {
  eng::TweenArgs a;
  a.from = from;
  a.to = to;
  a.time = time;
  a.onupdate = [target](float v) { target->opacity = v; };
  eng::TweenService::ValueTo(target, std::move(a));
}

eng::TweenArgs ScaleArgs(float s, float time, eng::Ease ease) {
  eng::TweenArgs a;
  a.scale = eng::Vec3{s, s, s};
  a.time = time;
  a.easetype = ease;
  return a;
}

struct ButtonLook {
  const char* label;
  float x;
};
// Layout of the nine positions; unused ones stay hidden.
constexpr ButtonLook kLooks[AlertUI::kButtonCount] = {{"OK", 0},         {"Leave", -130}, {"Stay", 130},
                                                      {"Free Chips", 0}, {"", 0},         {"Sign In", -130},
                                                      {"Not Now", 130},  {"", 0},         {"", 0}};

// The button that leaves looks apart from the one that stays: the art's red
// button, or while the art has none, the green one tinted to a deep red.
void LooksLikeLeaving(eng::Node* button) {
  auto* img = button->get<eng::ImageView>();
  if (!img) return;
  if (eng::SpritePtr red = eng::Resources::find("UI/", "buttonRed")) img->sprite = red;
  else img->tint = eng::Color::rgba8(255, 70, 60);
}

}  // namespace

const char* AlertUI::ButtonCode(int position) {
  static constexpr const char* kCodes[kButtonCount] = {"no",    "leave",   "no", "free", "",
                                                       "gsign", "gcancel", "",   ""};
  return position >= 0 && position < kButtonCount ? kCodes[position] : "";
}

void AlertUI::Start() {
  eng::scheduler().start(this, OpenAnim());
}

eng::Step AlertUI::OpenAnim() {
  co_await eng::wait(0.2);
  if (Popup) eng::TweenService::ScaleTo(Popup, ScaleArgs(1, 0.4f, eng::Ease::easeOutBack));
  if (alertUI) FadeOpacity(alertUI, 0, 1, 0.2f);
}

void AlertUI::Init(const std::string& _title, const std::string& _msg) {
  if (Title) Title->text = _title;
  if (Msg) Msg->text = _msg;
}

void AlertUI::ShowButton(int position, bool show) {
  if (position >= 0 && position < kButtonCount && ButtonObjs[position])
    ButtonObjs[position]->set_active(show);
  DeclareKeys();
}

void AlertUI::DeclareKeys() {
  auto* keys = node()->get<kit::KeyFocus>();
  if (!keys) keys = node()->add<kit::KeyFocus>();
  // Where the buttons leave or stay, Enter starts on the one that keeps the
  // player where they are: stay at the table, not now for the sign-in. A
  // lone button is pressed by Enter at once; the back key answers "no".
  keys->default_button = nullptr;
  for (int stay : {kStayPosition, kNotNowPosition})
    if (ButtonObjs[stay] && ButtonObjs[stay]->active_self()) {
      keys->default_button = ButtonObjs[stay];
      break;
    }
}

void AlertUI::OnAlertBtnClick(const std::string& str) {
  // Once the alert is closing or leaving, a second tap must not act again:
  // a "no" during the leave's wait would destroy the alert and its pending load.
  if (closing_ || leaving_) return;
  GS* gs = GS::Inst;
  if (gs) gs->PlaySFX(0);
  if (str == "no") {
    onCloseScreen();
  } else if (str == "leave") {
    leaving_ = true;
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
    eng::scheduler().invoke(this, 1.0, [] { AppHooks::LoadSceneOrReport("Dashboard"); });
  } else if (str == "free") {
    onCloseScreen();
    if (gs && gs->FreeChips && eng::Engine::get().scene()) gs->FreeChips(eng::Engine::get().scene());
  } else if (str == "gsign") {
    if (gs) {
      if (gs->internetAvail())
        gs->AuthenticateGPG();
      else
        gs->ShowToastMsg("Please check your internet connection!", 2);
    }
    onCloseScreen();
  } else if (str == "gcancel") {
    auto& store = eng::PreferenceStore::instance();
    store.SetInt("playgames", 0);
    store.Save();
    onCloseScreen();
  }
}

bool AlertUI::OnBackKey() {
  OnAlertBtnClick("no");
  return true;  // nothing beneath hears it while an alert is up
}

void AlertUI::onCloseScreen() {
  if (closing_) return;
  closing_ = true;
  if (GS::Inst) GS::Inst->PlaySFX(0);
  eng::Node* root = node();
  if (alertUI) FadeOpacity(alertUI, 1, 0, 0.4f);
  if (Popup) {
    eng::TweenArgs a = ScaleArgs(0, 0.2f, eng::Ease::easeInBack);
    a.oncomplete = [root] { root->destroy(); };
    eng::TweenService::ScaleTo(Popup, std::move(a));
  } else {
    root->destroy();
  }
}

eng::Node* BuildAlertPrefab(eng::Node* parent) {
  eng::Node* root = kit::Box(parent, "Alert", {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  root->opacity = 0;
  eng::Node* dim = kit::Picture(root, "Dim", {0, 0, 0}, root->size, "white", {0, 0, 0, 0.55f})->node();
  dim->raycast = true;  // nothing under an alert takes a tap

  eng::Node* popup = kit::Picture(root, "Popup", {0, 0, 0}, {640, 340}, "alertPanel")->node();
  popup->local_scale = {0, 0, 0};

  AlertUI* ui = root->add<AlertUI>();
  ui->alertUI = root;
  ui->Popup = popup;
  ui->Title = kit::Label(popup, "Title", {0, 120, 0}, {560, 50}, "", 34, kit::kGold, true);
  ui->Msg = kit::Label(popup, "Msg", {0, 20, 0}, {580, 130}, "", 26);

  for (int i = 0; i < AlertUI::kButtonCount; ++i) {
    const std::string code = AlertUI::ButtonCode(i);
    eng::Node* b = kit::LabelButton(popup, "Btn" + std::to_string(i), {kLooks[i].x, -110, 0}, {220, 64}, "button",
                                    kLooks[i].label, 26, [ui, code] { ui->OnAlertBtnClick(code); })
                       ->node();
    if (!*kLooks[i].label) kit::AddLabel(b, "", 26, eng::Color::white(), true);  // every position has a label
    if (i == AlertUI::kLeavePosition) LooksLikeLeaving(b);
    b->set_active(false);
    ui->ButtonObjs[i] = b;
  }
  return root;
}

AlertUI* ShowAlert(eng::Node* parent, const std::string& title, const std::string& msg) {
  if (!parent) return nullptr;
  GS* gs = GS::Inst;
  eng::Node* root = gs && gs->alertPrefeb ? gs->alertPrefeb(parent) : BuildAlertPrefab(parent);
  AlertUI* ui = root ? root->get_in_children<AlertUI>() : nullptr;
  if (ui) ui->Init(title, msg);
  return ui;
}

namespace PopupAnimation {

void Open(eng::Node* root, eng::Node* panel, eng::Node* closeBtn) {
  if (panel) {
    eng::TweenArgs a = ScaleArgs(1, 0.4f, eng::Ease::easeOutBack);
    a.oncomplete = [closeBtn] {
      if (closeBtn) eng::TweenService::ScaleTo(closeBtn, ScaleArgs(1, 0.5f, eng::Ease::easeOutBack));
    };
    eng::TweenService::ScaleTo(panel, std::move(a));
  }
  if (root) FadeOpacity(root, 0, 1, 0.2f);
}

void Close(eng::Node* root, eng::Node* panel, eng::Node* closeBtn, std::function<void()> final_step,
           float panel_scale) {
  if (root) FadeOpacity(root, 1, 0, 0.4f);
  if (closeBtn) eng::TweenService::ScaleTo(closeBtn, ScaleArgs(0, 0.5f, eng::Ease::easeOutBack));
  eng::TweenArgs a = ScaleArgs(panel_scale, 0.2f, eng::Ease::easeInBack);
  a.oncomplete = [root, final_step = std::move(final_step)] {
    if (final_step) final_step();
    if (root) root->destroy();
  };
  if (panel) {
    eng::TweenService::ScaleTo(panel, std::move(a));
  } else if (a.oncomplete) {
    a.oncomplete();
  }
}

}  // namespace PopupAnimation
