// The daily bonus screen on the splash: it scales in, its title banner drops
// in, and from its second showing (after the prize is collected) its options
// panel bounces in with the continue button ("skip"). The wheel itself is
// DailyWheel's.
//
// Positions are local (canvas units, y up): the screen sits at (0, -40); the
// title drops from y 550 to 200, the options panel from y 550 to 0.
#pragma once
#include <array>
#include <string>

#include "kit/KeyFocus.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/node.h"
#include "platform/sprite.h"
#include "platform/tween.h"

// Moves a node's local y over time seconds with an ease (the screen's slides).
void SlideLocalY(eng::Node* n, float y, float time, eng::Ease ease);

class DailyBonusUI : public eng::Behaviour {
 public:
  static inline DailyBonusUI* Inst = nullptr;

  eng::Node* options = nullptr;            // options panel; opacity and interactivity are set
  eng::Node* daily_bonus_title = nullptr;  // title banner that drops in and out
  eng::ImageView* _titleImg = nullptr;
  std::array<eng::SpritePtr, 2> daily_bonus_offer_text;  // [0] first showing, [1] later ones
  eng::Node* _rect = nullptr;                            // the screen itself, taken in Awake
  int show = 0;                                          // showings in this run of the splash
  kit::KeyFocus* keyFocus = nullptr;  // the splash's keyboard: Enter takes the continue button when it comes
  eng::Button* skipBtn = nullptr;     // the continue button on options

  DailyBonusUI() { has_update = false; }
  void Awake() override;
  void OnDestroy() override;

  void ShowWheel();
  void OnDailyOptionsClick(const std::string& str);

  // Whether the options panel takes a choice now (it takes one per showing).
  bool OptionsInteractable() const { return optionsInteractable_; }

 private:
  void SetOptionsInteractable(bool on);
  void DropTitle();
  void BringOptions();
  bool optionsInteractable_ = false;
};
