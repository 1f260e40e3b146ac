// The engine: one root canvas holding the current scene and the objects kept
// alive across scenes, the clock, the scheduler, the tweens and the frame.
//
// A frame, in order: posted service answers; due delayed calls and timed
// steps (by due time, then scheduling order); Start of new behaviours and
// Update of active ones; tweens; deferred destruction; a pending scene swap.
//
// Scenes are registered by name with a builder that fills the scene's root
// node; load_scene() swaps the current scene at the next frame.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/clock.h"
#include "platform/node.h"
#include "platform/scheduler.h"
#include "platform/tween.h"

namespace eng {

class Engine {
 public:
  static Engine& get();
  // Fresh engine state (tests and each headless run): empty tree, clock at 0.
  static void reset(std::unique_ptr<Clock> clock);

  Node* root();                 // holds "Scene" (the current scene) and kept objects
  Node* scene();                // root of the current scene
  const std::string& scene_name() const;
  // Scenes built since the start (each load, the same name again too).
  uint64_t scene_loads() const;
  Clock& clock();
  Scheduler& scheduler();
  Tweens& tweens();
  double now() const;

  using SceneBuilder = std::function<void(Node* scene_root)>;
  void register_scene(const std::string& name, SceneBuilder builder);
  bool has_scene(const std::string& name) const;
  // Replaces the current scene at the next frame (builds it then).
  void load_scene(const std::string& name);
  // Builds a scene at once (start-up and tests).
  void load_scene_now(const std::string& name);
  // Moves the node out of the scene so that scene changes keep it.
  void dont_destroy_on_load(Node* node);

  // The application in the background (a minimised or hidden window, the
  // script line "pause") or back in the foreground. Frames go on running;
  // each change is told once to every active, enabled behaviour of the tree
  // (OnApplicationPause), in tree order; repeating the current state tells
  // nobody. A fresh engine starts in the foreground.
  void set_paused(bool paused);
  bool paused() const { return paused_; }

  // One frame at the clock's current time (the caller advances the clock).
  void frame();
  // Headless: advance the virtual clock one frame and run it.
  void step_frame();
  // Headless: jump the virtual clock straight to the frame of the next due
  // event (delayed call, timed step, a tween end or the end of its delay; see
  // Tweens::next_stop), at most max_seconds, and run it.
  void step_to_next_event(double max_seconds);
  // Something on screen changed since the last call (the window draws only
  // then; headless runs and the simulator never ask). Input, posted answers,
  // scheduled work, tweens, new behaviours and tree changes mark it as they
  // happen; anything else a node draws (a text, a picture, a tint set from an
  // Update) is seen by comparing a hash of the drawn tree with the last call's.
  bool take_dirty();
  // After a frame: the frame the Updates asked for (Scheduler::wake_at_frame),
  // kUpdatesPoll when one watches state (or game code ran after the Updates),
  // kNoUpdateDue when none.
  static constexpr uint64_t kUpdatesPoll = 0;
  static constexpr uint64_t kNoUpdateDue = UINT64_MAX;
  uint64_t update_due_frame() const;

  // Input, in canvas units. The node hit is the topmost active node with
  // raycast set whose groups take the pointer; events go to its behaviours,
  // then up the parents to the first that handles them; a press on a node
  // with a Button and a release on it clicks the button.
  void pointer_down(Vec2 p, int id = 0);
  void pointer_move(Vec2 p, int id = 0);
  void pointer_up(Vec2 p, int id = 0);
  void back_key();
  Node* hit_test(Vec2 p);
  // Helpers for scripts and tests, acting on a node's centre.
  void tap(Node* n);
  void press(Node* n);
  void release(Node* n);
  void enter(Node* n);  // the pointer slides onto it while pressed
  void drag(Node* n);   // a drag that begins on n and ends elsewhere

  // Engine internals.
  void queue_destroy(std::unique_ptr<Node> n);
  void behaviour_attached(Behaviour* b);

 private:
  friend struct EngineAccess;
  Engine();
  void setup(std::unique_ptr<Clock> clock);
  void flush_destroyed();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool paused_ = false;
};

// Shorthands for game code.
inline Scheduler& scheduler() { return Engine::get().scheduler(); }
inline double Time_realtime() { return Engine::get().now(); }

}  // namespace eng
