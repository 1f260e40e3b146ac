// The chip box's animation; see MagicBox.h.
#include "lobby/MagicBox.h"

#include "platform/engine.h"
#include "platform/files.h"

namespace {

constexpr const char* kAdvance = "Advance";
constexpr double kFirstFrame = 0.3;  // seconds after the box opens
constexpr double kFrameTime = 0.03;

}  // namespace

void MagicBox::Awake() {
  Inst = this;
  sequences = eng::Resources::load_all("MagicBox/");
  if (sequences.empty()) eng::log::warn("MagicBox: no pictures in \"MagicBox/\"; the chip box stays still");
}

void MagicBox::Start() {
  if (img && !animating_ && !sequences.empty()) img->sprite = sequences[0];
}

void MagicBox::OnDestroy() {
  if (Inst == this) Inst = nullptr;
}

void MagicBox::showAnim() {
  index = 0;
  animating_ = true;
  Schedule(kFirstFrame);
}

void MagicBox::hideAnim() {
  animating_ = false;
  eng::scheduler().cancel_invoke(this, kAdvance);
  index = 0;
  if (img && !sequences.empty()) img->sprite = sequences[0];
}

void MagicBox::Schedule(double first) {
  eng::scheduler().cancel_invoke(this, kAdvance);
  if (!eng::Engine::get().paused()) eng::scheduler().invoke_repeating(this, first, kFrameTime, [this] { Advance(); }, kAdvance);
}

void MagicBox::Advance() {
  if (sequences.empty()) return;
  index = index + 1 < static_cast<int>(sequences.size()) ? index + 1 : 0;
  if (img) img->sprite = sequences[static_cast<size_t>(index)];
}

void MagicBox::OnApplicationPause(bool paused) {
  // Nobody sees the box in the background: its frames stop, and go on from
  // where they were on the way back.
  if (paused)
    eng::scheduler().cancel_invoke(this, kAdvance);
  else if (animating_)
    Schedule(kFrameTime);
}
