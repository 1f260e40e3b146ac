// EarnFreeChips: the free-chips popup. The player watches a rewarded video
// and, once it has played to its end, the popup pays a random amount of the
// 29-entry reward table through the dashboard's CoinAdd and closes. The
// dashboard opens it (GS.FreeChips: the "freechip" button, the alerts' "free").
// Its closing ends with a three-in-ten chance of an interstitial.
//
// Node paths, under the screen that opened it:
//
//   freeCoinsUI                      EarnFreeChips + KeyFocus (freeBtn; back closes); `freeCoinsUI`, faded
//     Dim                            takes every tap under the popup
//     popup                          `popup`, the panel
//       Title                        "FREE CHIPS"
//       Art                          the chips and the video sign
//       Msg                          what a video pays
//       freeBtn                      TAP: "free", watch a video
//         Icon Label
//     closeBtn                       TAP: "close" (`closeBtn`; the back key too)
#pragma once
#include <array>
#include <string>

#include "platform/behaviour.h"
#include "platform/node.h"

class EarnFreeChips : public eng::Behaviour {
 public:
  static inline EarnFreeChips* Inst = nullptr;

  eng::Node* closeBtn = nullptr;
  eng::Node* popup = nullptr;
  eng::Node* freeCoinsUI = nullptr;  // root, faded

  EarnFreeChips() { has_update = false; }
  void Awake() override;
  void Start() override;  // the opening animation
  void OnDestroy() override;
  bool OnBackKey() override;  // "close"

  void OnFreeChipsBtnClick(const std::string& str);
  // The reward of a video that played to its end (the advert manager calls it).
  void gotFreeCoins();
  void onCloseScreen();

 private:
  void FinalStep();

  // Chips a video pays, drawn uniformly by index: an amount listed twice comes twice as often.
  static constexpr std::array<int, 29> bonusEarnFreeCoins{
      100,  200, 300,  400,  500,  600,  1500, 1200, 800, 250,  1000, 2000, 2500, 3000, 1500,
      1000, 500, 2000, 2500, 3500, 4000, 5000, 4500, 400, 1800, 2500, 2800, 3200, 3500};
  bool closing_ = false;
};

// The popup's template (GS.FreeChips): its node tree under parent, with the
// controller on the root "freeCoinsUI".
eng::Node* BuildEarnFreeChips(eng::Node* parent);
