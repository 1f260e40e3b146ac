// MagicBox: the chip box's picture on the dashboard. It rests on its first
// frame while the box is closed; while the box is open the frames of
// "MagicBox/" ("Box0".."Box7", in the resource loader's order) loop, one each
// 0.03 s (about 33 a second), the first change 0.3 s after the box opened.
// Each change is a timed call: nothing runs between frames, and nothing at
// all while the box rests or the app is in the background.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/sprite.h"

class MagicBox : public eng::Behaviour {
 public:
  static inline MagicBox* Inst = nullptr;

  eng::ImageView* img = nullptr;  // the box's picture

  MagicBox() { has_update = false; }
  void Awake() override;  // the frames
  void Start() override;  // the first frame, unless the loop already runs
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void showAnim();  // loop the frames
  void hideAnim();  // stop, and show the first frame

  bool isAnimating() const { return animating_; }
  int frameIndex() const { return index; }
  size_t frameCount() const { return sequences.size(); }

 private:
  void Advance();
  void Schedule(double first);

  std::vector<eng::SpritePtr> sequences;
  int index = 0;
  bool animating_ = false;
};
