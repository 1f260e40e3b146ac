// Hooks between the node tree and the engine that game code never calls:
// deferred freeing of destroyed nodes, and the engine's scheduler and tweens
// when an engine exists (a node may outlive it at shutdown).
#pragma once
#include <cmath>
#include <cstdint>

#include "platform/node.h"

namespace eng {

class Node;
class Scheduler;
class Tweens;

namespace detail {

// A 2D affine map of canvas units: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  // This map followed by the node's local transform (translate * rotate * scale).
  Affine then_local(const Node& n) const {
    double cs = 1, sn = 0;
    if (n.rotation_z != 0) {  // most nodes are not turned: skip the trigonometry
      const double r = n.rotation_z * M_PI / 180.0;
      cs = std::cos(r);
      sn = std::sin(r);
    }
    const double sx = n.local_scale.x, sy = n.local_scale.y;
    const double la = cs * sx, lb = sn * sx, lc = -sn * sy, ld = cs * sy;
    Affine o;
    o.a = a * la + c * lb;
    o.b = b * la + d * lb;
    o.c = a * lc + c * ld;
    o.d = b * lc + d * ld;
    o.tx = a * n.local_position.x + c * n.local_position.y + tx;
    o.ty = b * n.local_position.x + d * n.local_position.y + ty;
    return o;
  }
  Vec2 apply(Vec2 p) const {
    return {static_cast<float>(a * p.x + c * p.y + tx), static_cast<float>(b * p.x + d * p.y + ty)};
  }
  bool invert(Affine& out) const {
    const double det = a * d - b * c;
    if (std::fabs(det) < 1e-12) return false;
    out.a = d / det;
    out.b = -b / det;
    out.c = -c / det;
    out.d = a / det;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }
};

// A destroyed node still in a parent's child list, freed at the end of the frame.
void defer_free(Node* n);
// A destroyed node's memory is going now: forget any pending free of it.
void node_freed(Node* n);
// The engine's scheduler and tweens, or null before the first engine / after shutdown.
Scheduler* engine_scheduler();
Tweens* engine_tweens();
// Something in the tree changed (creation, destruction, moves, activity).
void note_tree_changed();

}  // namespace detail
}  // namespace eng
