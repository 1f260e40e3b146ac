// Behaviours: the game's controllers and managers are components with a
// life cycle and input handlers. A controller's static Inst is set in Awake
// and cleared in OnDestroy.
#pragma once
#include "platform/node.h"
#include "platform/types.h"

namespace eng {

struct PointerEvent {
  Vec2 position;          // canvas units
  double click_time = 0;  // seconds, clock time of the event
  int pointer_id = 0;
};

class Behaviour : public Component {
 public:
  Behaviour() { behaviour_ = this; }
  bool enabled = true;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // Not overridden: the engine calls it once, sees it did nothing and stops.
  virtual void Update() { has_update = false; }
  virtual void OnDestroy() {}
  // The application went to the background (true) or came back (false); see
  // Engine::set_paused. Sent to the active, enabled behaviours only.
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Pointer handlers; return false where the behaviour does not handle that
  // kind, so the event goes on up to the parents.
  virtual bool OnPointerDown(const PointerEvent&) { return false; }
  virtual bool OnPointerEnter(const PointerEvent&) { return false; }
  virtual bool OnPointerClick(const PointerEvent&) { return false; }
  virtual bool OnBeginDrag(const PointerEvent&) { return false; }
  virtual bool OnDrag(const PointerEvent&) { return false; }
  virtual bool OnEndDrag(const PointerEvent&) { return false; }
  // The back key reaches every active behaviour that returns true here.
  virtual bool OnBackKey() { return false; }

  // Engine bookkeeping.
  bool started = false;
  bool awoken = false;
  bool enable_sent = false;  // OnEnable ran and OnDisable has not yet
  // False once the do-nothing Update above ran, or from the constructor of a
  // behaviour made without one: the engine then never calls it.
  bool has_update = true;
  // False from the constructor of a behaviour made without a Start. With no
  // Update either, the engine keeps no entry for it at all (a table makes
  // hundreds of card views).
  bool has_start = true;
};

}  // namespace eng
