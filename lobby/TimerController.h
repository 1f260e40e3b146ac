// The run-long timer: made at launch, kept across every scene. It counts the
// chip box's cycle (boxes after 60, 120, 180 and 360 s of foreground time,
// GS.magicTime, then from the first again; every launch starts at the first),
// tidies the rating's keys at start-up, and answers whether the daily bonus
// is due.
//
// The count runs in whole seconds on the engine's real-time clock, and only
// while the app is in the foreground: a pause (Engine::set_paused) holds the
// countdown where it stands, to the fraction of a second, and the 2 s wait
// before the next box after a collection with it.
//
// Keys: "LaunchDate" (text, the clock's general date-and-time form) holds the
// local date and time of the last daily spin, or of the first launch;
// "rateDate" (same form) when the user last rated: 4 calendar days later
// "playgames" goes (the lobby signs in again), 8 days later "rate" and
// "rateDate" go too (the rating prompt may return).
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/behaviour.h"

class TimerController : public eng::Behaviour {
 public:
  static inline TimerController* Inst = nullptr;

  // Layout setting: every launch gets the daily bonus.
  bool isTestingDailyBonus = false;

  int _index = 0;  // the box of the cycle, 0..3
  int _time = 0;   // seconds before the box opens; 0 when it is ready
  std::string CollectTimer;  // the countdown as the dashboard shows it, "01:00"

  TimerController() { has_update = false; }
  void Awake() override;
  void Start() override;  // the cycle from its first box; the rating keys
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // Counts sec seconds down from now, a tick each second.
  void StartCollectChipTimer(int sec);
  // The next box of the cycle (after the last, the first) and its countdown.
  void AfterCollectChipStartTimer();
  // After a collection: the next box's countdown starts once `delay` seconds
  // of foreground time have passed, through the dashboard's
  // ChangeStoreChipFade when a dashboard is up, else directly. The wait is
  // the timer's, so a dashboard closed meanwhile (a table started at once)
  // does not stop the cycle. A call while one waits changes nothing.
  void RestartAfterCollect(double delay);
  bool isRestartPending() const { return restartLeft_ >= 0; }

  // Is the daily bonus due: a calendar day (local time) or more since
  // "LaunchDate". No key yet: the first launch, stored now and not due. Text
  // that cannot be read: due (the next spin rewrites it). A clock set back
  // before the stored day: not due.
  bool isAbleToCollect();

  // "{0:00}:{1:00}": whole minutes, then the seconds part. 60 -> "01:00".
  static std::string FormatCountdown(int64_t seconds);
  int64_t collectSeconds() const { return CollectTimeSpan.count(); }
  bool isTicking() const { return ticking_; }

 private:
  void Tick();
  void ScheduleTick(double first);
  void ScheduleRestart();
  void RunRestart();
  void TidyRatingKeys();
  double ForegroundSeconds() const;  // counted for this countdown so far

  std::chrono::seconds CollectTimeSpan{0};
  std::chrono::seconds tmpTimeSpan{0};  // taken at a pause, given back at the resume

  int64_t countFrom_ = 0;   // seconds the current countdown started with
  double counted_ = 0;      // foreground seconds of it before the last resume
  double since_ = 0;        // clock time of that resume (or the start)
  bool ticking_ = false;    // the tick runs, or will again at the resume
  double restartLeft_ = -1;  // foreground seconds before the next box; < 0: none waits
  double restartSince_ = 0;
};

// Makes the kept "TimerController" node under the engine's root; the boot
// calls it once, after the game state.
TimerController* CreateTimerController();
