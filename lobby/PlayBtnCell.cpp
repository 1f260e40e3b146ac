// The widening cell; see PlayBtnCell.h.
#include "lobby/PlayBtnCell.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

float PlayBtnCellWidth(float d) {
  d = std::clamp(std::fabs(d), 0.f, 200.f);
  // nearbyint in the default rounding mode: halves go to the even neighbour.
  return std::nearbyint((d * -170.f + 250.f) / 250.f * 250.f);
}

void PlayBtnCell::Update() {
  if (_rect && _cell) {
    const float w = PlayBtnCellWidth(node()->local_position.x - _rect->local_position.x);
    _cell->size.x = w >= 0 ? w : naturalWidth;
  }
  // The positions move only in frames something else runs (a tween, input),
  // and every frame that runs calls this again.
  eng::scheduler().wake_at_frame(eng::Engine::kNoUpdateDue);
}
