// PlayBtnCell: a layout cell that widens as it nears a reference point. The
// dashboard's mode cards carry one each, with the centre of their row as the
// reference: the card standing on it is drawn at the full 250 units.
#pragma once
#include "platform/behaviour.h"
#include "platform/node.h"

// Preferred width for a cell d canvas units (local x) from its reference:
// d clamped to 0..200, 250 - 170 d rounded to the nearest whole number with
// ties to even. 250 at d = 0, 80 at d = 1; negative from about d = 1.47,
// which means no preferred width.
float PlayBtnCellWidth(float d);

class PlayBtnCell : public eng::Behaviour {
 public:
  eng::Node* _rect = nullptr;  // the reference, a sibling of the cell
  eng::Node* _cell = nullptr;  // the node whose width is set
  float naturalWidth = 0;      // the cell's width while it has no preferred one

  void Update() override;
};
