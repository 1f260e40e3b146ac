// The run-long timer's daily check.
#include "lobby/TimerController.h"

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"

namespace {
constexpr const char* kLaunchDate = "LaunchDate";
}  // namespace

void TimerController::Awake() {
  Inst = this;
  if (node()) eng::Engine::get().dont_destroy_on_load(node());
  // To come, in a Start() of its own: the chip-box cycle from its first box,
  // and the start-up tidying of the rating's keys.
}

void TimerController::OnDestroy() {
  if (Inst == this) Inst = nullptr;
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
