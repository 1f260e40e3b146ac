// The application's background and foreground: who hears of a change, and
// how often.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace eng {
namespace {

using Log = std::vector<std::string>;

// Holds a borrowed pointer to the test's log, which must outlive the engine's tree that owns the
// listeners.
struct Listener : Behaviour {
  Listener(Log* l, std::string n) : log(l), name(std::move(n)) {}
  Log* log;
  std::string name;
  Node* doomed = nullptr;  // destroyed by this one's handler
  void OnApplicationPause(bool paused) override {
    log->push_back(name + (paused ? " paused" : " resumed"));
    // The pointer is emptied before the node is destroyed, because this handler runs again on
    // resume and must not touch the dead node.
    if (doomed) std::exchange(doomed, nullptr)->destroy();
  }
};

TEST(AppPause, EachChangeReachesTheActiveEnabledBehavioursOnceInTreeOrder) {
  Engine::reset(std::make_unique<VirtualClock>());
  Engine& e = Engine::get();
  EXPECT_FALSE(e.paused()) << "a fresh engine is in the foreground";
  Log log;
  // Created before the screen, but it hears last: the scene's subtree comes ahead of it under the
  // root.
  Node* kept = e.root()->create_child("Kept");
  kept->add<Listener>(&log, "kept");
  Node* scene = e.scene()->create_child("Screen");
  auto* first = scene->add<Listener>(&log, "first");
  scene->create_child("Child")->add<Listener>(&log, "child");
  Node* hidden = scene->create_child("Hidden");
  hidden->add<Listener>(&log, "hidden");
  // Two separate ways to be left out: here the node is inactive, while "Off" below has an active
  // node with a disabled behaviour.
  hidden->set_active(false);
  scene->create_child("Off")->add<Listener>(&log, "off")->enabled = false;
  Node* later = scene->create_child("Later");
  later->add<Listener>(&log, "later");
  first->doomed = later;  // gone before its turn: skipped

  e.set_paused(true);
  e.set_paused(true);  // no change: nobody hears it
  EXPECT_TRUE(e.paused());
  e.set_paused(false);
  e.set_paused(false);
  // Four calls make two changes, and three listeners remain, so there are six entries.
  EXPECT_EQ(log, (Log{"first paused", "child paused", "kept paused", "first resumed", "child resumed",
                      "kept resumed"}));

  Engine::reset(std::make_unique<VirtualClock>());
  EXPECT_FALSE(Engine::get().paused());
}

}  // namespace
}  // namespace eng
