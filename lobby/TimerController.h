// The run-long timer: made at launch, kept across every scene. Today it
// answers whether the daily bonus is due; the chip-box cycle joins it later.
//
// "LaunchDate" (text, the clock's general date-and-time form) holds the local
// date and time of the last daily spin, or of the first launch.
#pragma once
#include "platform/behaviour.h"

class TimerController : public eng::Behaviour {
 public:
  static inline TimerController* Inst = nullptr;

  // Layout setting: every launch gets the daily bonus.
  bool isTestingDailyBonus = false;

  TimerController() {
    has_update = false;
    has_start = false;
  }
  void Awake() override;
  void OnDestroy() override;

  // Is the daily bonus due: a calendar day (local time) or more since
  // "LaunchDate". No key yet: the first launch, stored now and not due. Text
  // that cannot be read: due (the next spin rewrites it). A clock set back
  // before the stored day: not due.
  bool isAbleToCollect();
};

// Makes the kept "TimerController" node under the engine's root; the boot
// calls it once, after the game state.
TimerController* CreateTimerController();
