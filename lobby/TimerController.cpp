// The run-long timer: the chip box's cycle, the rating keys, the daily check.
#include "lobby/TimerController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "lobby/DashboardUI.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "table/GS.h"

namespace {

constexpr const char* kLaunchDate = "LaunchDate";
constexpr const char* kTick = "CollectTick";
constexpr const char* kRestart = "NextBox";
// A tick runs at its beat or a little after; a clock reading a hair short of
// the whole second still counts it.
constexpr double kSlack = 1e-3;

// The cycle's waits, GS.magicTime, or the game's own values without a GS.
int MagicTime(int index) {
  static constexpr std::array<int32_t, 4> kDefault{60, 120, 180, 360};
  const auto& t = GS::Inst ? GS::Inst->magicTime : kDefault;
  return t[static_cast<size_t>(std::clamp(index, 0, 3))];
}

double Now() {
  return eng::Engine::get().now();
}

}  // namespace

void TimerController::Awake() {
  Inst = this;
  if (node()) eng::Engine::get().dont_destroy_on_load(node());
}

void TimerController::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void TimerController::Start() {
  _index = 0;
  _time = MagicTime(0);
  StartCollectChipTimer(_time);
  TidyRatingKeys();
}

std::string TimerController::FormatCountdown(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

// ---- The countdown ----

double TimerController::ForegroundSeconds() const {
  return counted_ + (eng::Engine::get().paused() ? 0 : Now() - since_);
}

void TimerController::StartCollectChipTimer(int sec) {
  CollectTimeSpan = std::chrono::seconds(sec);
  CollectTimer = FormatCountdown(sec);
  countFrom_ = sec;
  counted_ = 0;
  since_ = Now();
  if (DashboardUI::Inst) DashboardUI::Inst->ShowMagicTimers();
  ticking_ = true;
  eng::scheduler().cancel_invoke(this, kTick);
  if (eng::Engine::get().paused())
    tmpTimeSpan = CollectTimeSpan;  // what the resume gives back
  else
    ScheduleTick(1);
}

void TimerController::ScheduleTick(double first) {
  eng::scheduler().invoke_repeating(this, first, 1, [this] { Tick(); }, kTick);
}

void TimerController::Tick() {
  if (CollectTimeSpan.count() > 0) {
    // One second a tick; a beat the loop skipped (a frame that stalled for
    // over a second) is made up here, so the box keeps to the clock.
    const auto whole = static_cast<int64_t>(std::floor(ForegroundSeconds() + kSlack));
    const int64_t left = std::max<int64_t>(0, countFrom_ - whole);
    const int64_t step = std::clamp<int64_t>(CollectTimeSpan.count() - left, 0, CollectTimeSpan.count());
    _time -= static_cast<int>(step);
    CollectTimeSpan -= std::chrono::seconds(step);
  } else {
    _time = 0;  // a countdown started at 0
  }
  if (CollectTimeSpan.count() <= 0) {
    // Done with this box. No further tick: one that set _time back to 0 would
    // reopen a box collected in the second after it opened, to pay again.
    ticking_ = false;
    eng::scheduler().cancel_invoke(this, kTick);
  }
  CollectTimer = FormatCountdown(CollectTimeSpan.count());
  if (DashboardUI::Inst) DashboardUI::Inst->ShowMagicTimers();
}

void TimerController::AfterCollectChipStartTimer() {
  _index = _index == 3 ? 0 : _index + 1;
  _time = MagicTime(_index);
  StartCollectChipTimer(_time);
}

void TimerController::RestartAfterCollect(double delay) {
  if (isRestartPending()) return;
  restartLeft_ = std::max(0.0, delay);
  restartSince_ = Now();
  if (!eng::Engine::get().paused()) ScheduleRestart();
}

void TimerController::ScheduleRestart() {
  eng::scheduler().invoke(this, restartLeft_, [this] { RunRestart(); }, kRestart);
}

void TimerController::RunRestart() {
  restartLeft_ = -1;
  if (DashboardUI::Inst)
    DashboardUI::Inst->ChangeStoreChipFade();
  else
    AfterCollectChipStartTimer();
}

void TimerController::OnApplicationPause(bool paused) {
  const double now = Now();
  if (paused) {
    tmpTimeSpan = CollectTimeSpan;
    counted_ += now - since_;
    eng::scheduler().cancel_invoke(this, kTick);
    if (isRestartPending()) {
      restartLeft_ = std::max(0.0, restartLeft_ - (now - restartSince_));
      eng::scheduler().cancel_invoke(this, kRestart);
    }
    return;
  }
  CollectTimeSpan = tmpTimeSpan;
  since_ = now;
  // The next tick comes when the second under way when the app left is full.
  if (ticking_) {
    double first = std::ceil(counted_ - kSlack) - counted_;
    if (first < kSlack) first += 1;  // on a whole second: its tick ran, or the next makes it up
    ScheduleTick(first);
  }
  if (isRestartPending()) {
    restartSince_ = now;
    ScheduleRestart();
  }
}

// ---- Start-up housekeeping and the daily check ----

void TimerController::TidyRatingKeys() {
  auto& store = eng::PreferenceStore::instance();
  if (!store.HasKey("rateDate")) return;
  const std::string text = store.GetString("rateDate");
  const std::optional<eng::DateTime> rated = eng::DateTime::parse(text);
  if (!rated) eng::log::warn("rateDate \"" + text + "\" cannot be read; taken as long ago");
  const eng::DateTime today = eng::Engine::get().clock().local_now();
  const int64_t days = rated.value_or(eng::DateTime::min_value()).date().days_until(today.date());
  if (days >= 4) {
    store.DeleteKey("playgames");  // the lobby signs in again
    store.Save();
  }
  if (days >= 8) {  // the rating prompt may come back
    store.DeleteKey("rate");
    store.Save();
    store.DeleteKey("rateDate");
    store.Save();
  }
}

bool TimerController::isAbleToCollect() {
  auto& store = eng::PreferenceStore::instance();
  const eng::DateTime now = eng::Engine::get().clock().local_now();
  if (!store.HasKey(kLaunchDate)) {
    // The first launch: the wheel waits for the next calendar day. Saved at
    // once, so a game closed on the splash still counts its first day.
    store.SetString(kLaunchDate, now.to_general());
    store.Save();
  }
  const std::string text = store.GetString(kLaunchDate);
  const std::optional<eng::DateTime> last = eng::DateTime::parse(text);
  if (!last) eng::log::warn("LaunchDate \"" + text + "\" cannot be read; the daily bonus is due");
  const int64_t days = last.value_or(eng::DateTime::min_value()).date().days_until(now.date());
  return days > 0 || isTestingDailyBonus;
}

TimerController* CreateTimerController() {
  eng::Node* n = eng::Engine::get().root()->create_child("TimerController");
  return n->add<TimerController>();
}
