// The alert popup and the standard popup animation.
//
// Button positions and the code each sends to OnAlertBtnClick:
//   0 acknowledge "no"; 1 leave "leave"; 2 stay "no"; 3 get free chips "free";
//   5 sign in "gsign"; 6 not now "gcancel"; 4, 7, 8 unused.
// Buttons start hidden; a caller shows the ones it needs (ShowButton). The
// leave button is drawn apart (red); on the keyboard, Enter starts on stay
// ("no" at position 2) or not now ("gcancel") where those show.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/node.h"
#include "platform/scheduler.h"

class AlertUI : public eng::Behaviour {
 public:
  static constexpr int kButtonCount = 9;
  static constexpr int kLeavePosition = 1, kStayPosition = 2, kNotNowPosition = 6;

  eng::Node* alertUI = nullptr;  // root, faded
  eng::Node* Popup = nullptr;    // panel, scaled
  eng::Text* Title = nullptr;
  eng::Text* Msg = nullptr;
  std::array<eng::Node*, kButtonCount> ButtonObjs{};

  void Start() override;
  void Init(const std::string& _title, const std::string& _msg);
  // Shows or hides a button; the alert's key focus follows (kit/KeyFocus.h).
  void ShowButton(int position, bool show = true);
  void OnAlertBtnClick(const std::string& str);
  void onCloseScreen();
  // The back key answers an alert as its "no" would.
  bool OnBackKey() override;

  // Code sent by the button at a position ("" for the unused ones).
  static const char* ButtonCode(int position);

 private:
  eng::Step OpenAnim();
  void DeclareKeys();
  bool closing_ = false;
  bool leaving_ = false;
};

// The alert template (GS.alertPrefeb when nobody set another): an "Alert" node
// under parent with its AlertUI, all buttons hidden.
eng::Node* BuildAlertPrefab(eng::Node* parent);
// Creates an alert over parent from GS.alertPrefeb (or BuildAlertPrefab) with
// its texts; returns its controller.
AlertUI* ShowAlert(eng::Node* parent, const std::string& title, const std::string& msg);

// The standard popup animation. Open: panel to 1 in 0.4 s easeOutBack, then the
// close button to 1 in 0.5 s easeOutBack; root opacity 0 -> 1 in 0.2 s.
// Close: opacity 1 -> 0 in 0.4 s; panel to 0 (or panel_scale) in 0.2 s
// easeInBack, then final_step and the root is destroyed; close button to 0 in
// 0.5 s easeOutBack.
namespace PopupAnimation {
void Open(eng::Node* root, eng::Node* panel, eng::Node* closeBtn);
void Close(eng::Node* root, eng::Node* panel, eng::Node* closeBtn, std::function<void()> final_step,
           float panel_scale = 0);
}  // namespace PopupAnimation
