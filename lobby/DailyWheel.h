// The daily wheel: eight segments, one spin per showing, the prize credited
// and saved when the wheel comes to rest, then the collect box.
//
// Angles are degrees of the wheel's rotation about its face (rotation_z,
// counter-clockwise); segment k is centred at 45k and covers 45k - 22 up to
// just under 45k + 23, so segment 0 also covers 338 .. 360. The pointer sits
// at the top.
//
// The spin advances once a frame: a clock of frame time x speed runs to
// T = 5c for c whole turns, and the rotation follows animationCurve of the
// clock's fraction, so a window and a headless run turn it alike.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "kit/KeyFocus.h"
#include "lobby/WheelLayout.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/node.h"
#include "platform/scheduler.h"
#include "platform/sprite.h"

// The spin hint on the wheel's centre: a few gentle pulses, then still (a
// wheel left waiting draws nothing).
class SpinHint : public eng::Behaviour {
 public:
  SpinHint() {
    has_update = false;
    has_start = false;
  }
  void Play();
  // Stops the pulses and puts the scale back to 1.
  void Stop();

 private:
  eng::Step Pulses();
};

class DailyWheel : public eng::Behaviour {
 public:
  static inline DailyWheel* Inst = nullptr;
  static constexpr int kSegments = 8;

  // The spin curve: ease-out quartic, from 0 to 1, fast at first and settling gently.
  static float EaseOutQuartic(float t);
  // The segment under the pointer at a rotation (any angle, normalised first).
  static int SegmentAt(float rotation);

  // ---- Layout settings and parts ----
  std::vector<int32_t> prize{kWheelPrizes.begin(), kWheelPrizes.end()};  // chips by segment
  eng::ImageView* prizeImg = nullptr;                                    // the wheel's centre picture
  std::array<eng::SpritePtr, 2> prizes;  // centre pictures; [1] from the second showing on
  SpinHint* spinCenterTxt = nullptr;
  float (*animationCurve)(float) = EaseOutQuartic;
  eng::Button* spinBTN = nullptr;
  eng::ImageView* spinBtn = nullptr;         // the spin button's picture
  std::array<eng::SpritePtr, 2> SpinSprite;  // [0] idle, [1] spinning
  float speed = 20;                          // spin clock rate
  int32_t prizeValue = 0;
  eng::Text* mybonusChips = nullptr;  // the collect box's prize line
  eng::Node* CollectBox = nullptr;
  eng::ParticleEmitter* coinPrefab = nullptr;
  eng::Button* collectBtn = nullptr;  // the collect box's button (CollectAndHide)
  kit::KeyFocus* keyFocus = nullptr;  // the splash's keyboard: Enter spins, then collects

  DailyWheel() { has_start = false; }
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void OnSpinBtnClick();
  void CollectAndHide();

  bool spinning() const { return spinning_; }
  int landed() const { return index; }  // segment of the last spin

 private:
  void Spin(float T, float A);
  void SpinStep(bool first);
  void ReadPrize();
  void StopWheel();
  void RaiseCollectBox();

  int anglePerItem = 45;  // 360 / segments, whole degrees
  int randomTime = 0;     // whole turns of the current spin
  int index = 0;          // segment landed on

  bool spun_ = false;  // one spin per screen: the button never comes back
  bool boxUp_ = false;
  bool collected_ = false;
  bool spinning_ = false;
  uint64_t lastStepFrame_ = 0;
  float spinFrom_ = 0, spinBy_ = 0;
  double spinTime_ = 0, timer_ = 0;
};
