// PrivateUI: the private-table popup. The user picks the number of rounds and
// a stake the balance can pay, then starts the table. The dashboard opens it
// (GS.PrivateTable) once the variant is Private and the balance covers the
// smallest bet; the popup does no chip check of its own. Node paths are in
// lobby/DashboardScene.h.
#pragma once
#include <string>
#include <vector>

#include "kit/ScreenKit.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/node.h"

class PrivateUI : public eng::Behaviour {
 public:
  static inline PrivateUI* Inst = nullptr;

  eng::Node* closeBtn = nullptr;
  eng::Node* popup = nullptr;
  eng::Node* privateTableUI = nullptr;  // root, faded
  eng::Text* betValueTxt = nullptr;
  std::vector<eng::ImageView*> playModes;  // highlights of Rounds1, Rounds3, Rounds4, Rounds5
  eng::Slider* betSlider = nullptr;
  int betIndex = 0;  // index into GS._BetValues, the slider's whole value
  kit::SliderParts sliderParts;  // fill and handle follow the value
  eng::Text* lowBetTxt = nullptr;   // the slider's ends: the smallest bet and the dearest affordable
  eng::Text* highBetTxt = nullptr;

  void Awake() override;
  void Start() override;  // the opening steps
  void OnDisable() override;
  void OnDestroy() override;
  bool OnBackKey() override;

  void OnPlayOptionsClick(int option);  // option: the number of rounds
  void OnSliderValueChange();
  void OnPrivateUIBtnClick(const std::string& str);
  void OpenPrivateUI(bool isEnable);

 private:
  bool closing_ = false;
  bool starting_ = false;  // "play" has acted; the table is on its way
};

// The popup's template (GS.PrivateTable): its node tree under parent, with the
// controller on the root "privateTableUI".
eng::Node* BuildPrivateTable(eng::Node* parent);
