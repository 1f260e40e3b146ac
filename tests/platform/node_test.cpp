// The node tree: paths, transforms, activity and opacity groups, behaviour
// life cycle, and deferred destruction.
#include "platform/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/scheduler.h"
#include "platform/tween.h"

namespace eng {
namespace {

using Log = std::vector<std::string>;

// Records its life cycle into a shared log, tagged with its node's name.
struct Spy : Behaviour {
  explicit Spy(Log* l) : log(l) {}
  // Points at the fixture's log, which must outlive the node, because teardown still writes
  // OnDisable and OnDestroy lines through it.
  Log* log;
  // Runs after the "Update" line is logged, so a test can change the tree in the middle of a
  // frame. Left empty, it is skipped.
  std::function<void(Spy*)> on_update;
  std::string tag() const { return node()->name(); }
  void Awake() override { log->push_back("Awake " + tag()); }
  void OnEnable() override { log->push_back("OnEnable " + tag()); }
  void Start() override { log->push_back("Start " + tag()); }
  void Update() override {
    log->push_back("Update " + tag());
    if (on_update) on_update(this);
  }
  void OnDisable() override { log->push_back("OnDisable " + tag()); }
  void OnDestroy() override { log->push_back("OnDestroy " + tag()); }
};

// A controller with the game's static Inst pattern.
struct Manager : Behaviour {
  // Shared by the whole process, so a Manager left alive by one test would show up in the next.
  // The engine reset in TearDown is what clears it.
  static inline Manager* Inst = nullptr;
  void Awake() override { Inst = this; }
  void OnDestroy() override {
    // Only the current holder clears the pointer. If a second Manager has woken since, Inst names
    // that one, and destroying the first must not wipe it.
    if (Inst == this) Inst = nullptr;
  }
};

// Counts its own destruction (memory, not OnDestroy).
struct Freed : Component {
  // The counter belongs to the caller and must outlive the node, since it is written from the
  // destructor.
  explicit Freed(int* n) : count(n) {}
  ~Freed() override { ++*count; }
  int* count;
};

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::reset(std::make_unique<VirtualClock>()); }
  // Behaviours log into the fixture: tear them down while it lives.
  void TearDown() override { Engine::reset(std::make_unique<VirtualClock>()); }
  // Asks the engine on each call instead of keeping a pointer, so it still gives the right scene
  // after a test resets the engine halfway through.
  Node* scene() { return Engine::get().scene(); }
  Log log;
};

TEST_F(NodeTest, FindByPathAndPathBack) {
  Node* play = scene()->create_child("Play");
  Node* panel = play->create_child("BidPanel");
  Node* bid4 = panel->create_child("Bid4");
  EXPECT_EQ(scene()->find("Play/BidPanel/Bid4"), bid4);
  EXPECT_EQ(play->find("BidPanel/Bid4"), bid4);
  EXPECT_EQ(bid4->find("/Root/Scene/Play"), play) << "leading / starts at the root, named";
  EXPECT_EQ(bid4->find("/Scene/Play"), play) << "or below it";
  EXPECT_EQ(bid4->find("/"), Engine::get().root());
  EXPECT_EQ(bid4->find("/Root"), Engine::get().root());
  EXPECT_EQ(scene()->find("Play/BidPanel"), panel);
  EXPECT_EQ(scene()->find("Play//BidPanel"), nullptr) << "an empty part names nothing";
  EXPECT_EQ(scene()->find("Play/BidPanel/"), nullptr);
  EXPECT_EQ(scene()->find("/Scene//Play"), nullptr);
  // An empty path means the node itself, unlike an empty part between or after slashes, which
  // matches nothing.
  EXPECT_EQ(scene()->find(""), scene());
  EXPECT_EQ(scene()->find("Play/Bid4"), nullptr);
  EXPECT_EQ(scene()->find("Play/BidPanel/Bid4/More"), nullptr);
  EXPECT_EQ(bid4->path(), "Root/Scene/Play/BidPanel/Bid4");
  EXPECT_EQ(bid4->root(), Engine::get().root());
  // path() starts with the root's own name, while a relative find starts below it. Cutting the
  // five characters of "Root/" leaves "Scene/Play/BidPanel/Bid4", which the root can resolve.
  EXPECT_EQ(Engine::get().root()->find(bid4->path().substr(5)), bid4);
}

TEST_F(NodeTest, SiblingOrder) {
  Node* a = scene()->create_child("A");
  Node* b = scene()->create_child("B");
  Node* c = scene()->create_child("C");
  EXPECT_EQ(b->sibling_index(), 1);
  // The order goes from A, B, C to B, C, A; the others close up, they do not swap places.
  a->set_as_last_sibling();
  EXPECT_EQ(scene()->child(0), b);
  EXPECT_EQ(scene()->child(2), a);
  a->set_sibling_index(0);
  EXPECT_EQ(scene()->child(0), a);
  // A negative index is clamped to 0, which turns A, B, C into C, A, B.
  c->set_sibling_index(-5);
  EXPECT_EQ(scene()->child(0), c);
  // An index past the end is clamped to the last place, here 2, so the order is still C, A, B.
  b->set_sibling_index(99);
  EXPECT_EQ(scene()->child(2), b);
  EXPECT_EQ(scene()->child(3), nullptr);
}

TEST_F(NodeTest, ActiveSelfAgainstActiveInHierarchy) {
  Node* a = scene()->create_child("A");
  Node* b = a->create_child("B");
  a->set_active(false);
  // active_self is the node's own flag and ignores its parents. active_in_hierarchy also needs the
  // ancestors to be on, so B comes back by itself when A does.
  EXPECT_TRUE(b->active_self());
  EXPECT_FALSE(b->active_in_hierarchy());
  a->set_active(true);
  EXPECT_TRUE(b->active_in_hierarchy());
}

TEST_F(NodeTest, OpacityMultipliesDownAndPointerGroups) {
  Node* a = scene()->create_child("A");
  Node* b = a->create_child("B");
  Node* c = b->create_child("C");
  a->opacity = 0.5f;
  b->opacity = 0.5f;
  c->opacity = 0.8f;
  // 0.5 * 0.5 * 0.8 = 0.2. The product is a separate result; C's own opacity field keeps its 0.8.
  EXPECT_FLOAT_EQ(c->effective_opacity(), 0.2f);
  EXPECT_FLOAT_EQ(c->opacity, 0.8f);
  EXPECT_TRUE(c->takes_pointer_in_hierarchy());
  // The flag works downwards from the node that holds it: C below B stops taking the pointer, A
  // above it does not.
  b->blocks_pointer = false;
  EXPECT_FALSE(c->takes_pointer_in_hierarchy());
  EXPECT_TRUE(a->takes_pointer_in_hierarchy());
}

TEST_F(NodeTest, WorldTransformThroughScaledRotatedParents) {
  Node* a = scene()->create_child("A");
  a->local_position = {100, 50, 0};
  a->local_scale = {2, 2, 1};
  a->rotation_z = 90;  // counter-clockwise: local +x points up
  Node* b = a->create_child("B");
  b->local_position = {10, 0, 5};
  // Scale comes first, then rotation, then the parent's position: (10, 0) doubles to (20, 0),
  // turns to (0, 20), and lands at (100, 70). The z of 5 passes through a z scale of 1.
  const Vec3 w = b->world_position();
  EXPECT_NEAR(w.x, 100, 1e-4);
  EXPECT_NEAR(w.y, 70, 1e-4);
  EXPECT_NEAR(w.z, 5, 1e-4);
  EXPECT_FLOAT_EQ(b->world_scale().x, 2);

  // The same steps backwards: (80, 50) minus (100, 50) is (-20, 0), turned back by 90 degrees it
  // is (0, 20), and halved it is (0, 10).
  b->set_world_position({80, 50, 0});
  EXPECT_NEAR(b->local_position.x, 0, 1e-4);
  EXPECT_NEAR(b->local_position.y, 10, 1e-4);
  const Vec2 l = b->to_local({80, 50});
  EXPECT_NEAR(l.x, 0, 1e-4);
  EXPECT_NEAR(l.y, 0, 1e-4);

  // Size 100x20 in b's frame: after the 90 degree turn and the doubling it covers 40 wide, 200 tall.
  b->size = {100, 20};
  // The box is centred on B at (80, 50), so it reaches 100 up and down but only 20 to each side.
  // That is why 95 up and 19 across are inside and 25 across is outside.
  EXPECT_TRUE(b->contains({80, 50 + 95}));
  EXPECT_FALSE(b->contains({80 + 25, 50}));
  EXPECT_TRUE(b->contains({80 + 19, 50}));
}

TEST_F(NodeTest, SetParentKeepsThePlaceOnScreen) {
  Node* a = scene()->create_child("A");
  a->local_position = {100, 0, 0};
  a->local_scale = {2, 2, 1};
  Node* b = scene()->create_child("B");
  b->local_position = {50, 50, 0};
  b->set_parent(a, true);
  EXPECT_EQ(b->parent(), a);
  EXPECT_NEAR(b->world_position().x, 50, 1e-4);
  EXPECT_NEAR(b->world_position().y, 50, 1e-4);
  EXPECT_NEAR(b->world_scale().x, 1, 1e-6);
  // Keeping the place means solving for the local values: (50 - 100) / 2 = -25. The local scale
  // must likewise halve for the world scale to stay 1.
  EXPECT_NEAR(b->local_position.x, -25, 1e-4);
  Node* c = scene()->create_child("C");
  c->local_position = {5, 5, 0};
  c->set_parent(a, false);
  // With false the local position is kept and the node moves on screen: 100 + 2 * 5 = 110.
  EXPECT_NEAR(c->world_position().x, 110, 1e-4);
  // Not under its own child.
  a->set_parent(b);
  // B is under A by now, so the call would close a loop. It is refused and A stays where it was.
  EXPECT_EQ(a->parent(), scene());
}

TEST_F(NodeTest, LifeCycleOrder) {
  Node* n = scene()->create_child("N");
  n->add<Spy>(&log);
  // Awake and OnEnable run inside add, before any frame. Start waits for the next step_frame and
  // comes just ahead of the first Update.
  EXPECT_EQ(log, (Log{"Awake N", "OnEnable N"}));
  Engine::get().step_frame();
  Engine::get().step_frame();
  EXPECT_EQ(log, (Log{"Awake N", "OnEnable N", "Start N", "Update N", "Update N"}));
  log.clear();
  n->set_active(false);
  Engine::get().step_frame();
  n->set_active(true);
  Engine::get().step_frame();
  EXPECT_EQ(log, (Log{"OnDisable N", "OnEnable N", "Update N"})) << "Start runs once only";
  log.clear();
  // Setting the field only stops the updates. The log stays empty, so no OnDisable is sent, unlike
  // with set_active(false).
  n->get<Spy>()->enabled = false;
  Engine::get().step_frame();
  EXPECT_TRUE(log.empty()) << "a disabled behaviour gets no Update";
}

TEST_F(NodeTest, OnlyBehavioursInTheEnginesTreeUpdate) {
  Node loose("Loose");
  // A tree of its own still gets Awake and OnEnable from add, but step_frame never reaches it, so
  // L has no Start or Update below.
  loose.create_child("L")->add<Spy>(&log);
  Node* n = scene()->create_child("N");
  n->add<Spy>(&log)->on_update = [&](Spy* self) {
    // The find keeps this to one child; without it, each further Update of N would add another
    // Late.
    if (!self->node()->find("Late")) self->node()->create_child("Late")->add<Spy>(&log);
  };
  Engine::get().step_frame();
  Engine::get().step_frame();
  EXPECT_EQ(log, (Log{"Awake L", "OnEnable L", "Awake N", "OnEnable N", "Start N", "Update N", "Awake Late",
                      "OnEnable Late", "Start Late", "Update N", "Update Late"}))
      << "a behaviour added during Update starts on the next frame, before that frame's Updates";
  log.clear();
  // Ownership passes to the caller, so n stays valid as long as out holds it. Neither leaving nor
  // coming back sends OnDisable, OnEnable or a second Start.
  std::unique_ptr<Node> out = scene()->detach_child(n);
  Engine::get().step_frame();
  EXPECT_EQ(log, Log{}) << "a subtree taken out of the tree stops updating";
  scene()->add_child(std::move(out));
  Engine::get().step_frame();
  EXPECT_EQ(log, (Log{"Update N", "Update Late"}));
}

TEST_F(NodeTest, AwakeRunsOnAddEvenUnderAnInactiveParent) {
  Node* parent = scene()->create_child("P");
  parent->set_active(false);
  Node* n = parent->create_child("N");
  n->add<Manager>();
  n->add<Spy>(&log);
  EXPECT_NE(Manager::Inst, nullptr) << "a prefab built hidden still registers its Inst";
  EXPECT_EQ(log, Log{"Awake N"});
  Engine::get().step_frame();
  EXPECT_EQ(log, Log{"Awake N"}) << "no Start or Update while inactive";
  // OnEnable is sent at this call, as the node becomes active in the hierarchy for the first time;
  // Start and Update follow in the next frame.
  parent->set_active(true);
  Engine::get().step_frame();
  EXPECT_EQ(log, (Log{"Awake N", "OnEnable N", "Start N", "Update N"}));
  n->destroy();
  EXPECT_EQ(Manager::Inst, nullptr);
}

TEST_F(NodeTest, MovingUnderAnInactiveParentDisables) {
  Node* off = scene()->create_child("Off");
  off->set_active(false);
  Node* n = scene()->create_child("N");
  n->add<Spy>(&log);
  log.clear();
  // N's own flag does not change here. The new parent changes whether N is active in the
  // hierarchy, and that change sends OnDisable.
  n->set_parent(off);
  EXPECT_EQ(log, Log{"OnDisable N"});
  n->set_parent(scene());
  EXPECT_EQ(log, (Log{"OnDisable N", "OnEnable N"}));
}

TEST_F(NodeTest, DestroyIsImmediateForLogicAndDeferredForMemory) {
  int freed = 0;
  Node* a = scene()->create_child("A");
  Node* b = a->create_child("B");
  a->add<Spy>(&log);
  b->add<Spy>(&log);
  b->add<Freed>(&freed);
  Weak<Node> wb = b;
  Weak<Spy> spy = b->get<Spy>();
  Engine::get().step_frame();
  log.clear();

  a->destroy();
  // The whole subtree is disabled, parent first, before the first OnDestroy, so an OnDestroy here
  // never meets a node that is still enabled.
  EXPECT_EQ(log, (Log{"OnDisable A", "OnDisable B", "OnDestroy A", "OnDestroy B"}));
  // Weak pointers go null at destroy, not when the memory goes. The raw b may still be read below,
  // but only until the next step_frame frees it.
  EXPECT_FALSE(wb);
  EXPECT_FALSE(spy);
  EXPECT_TRUE(b->destroyed());
  EXPECT_FALSE(b->active_in_hierarchy());
  EXPECT_EQ(scene()->find("A"), nullptr);
  EXPECT_EQ(freed, 0) << "memory stays until the end of the frame";
  a->destroy();  // twice is harmless
  Engine::get().step_frame();
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(scene()->child_count(), 0u);
  EXPECT_EQ(log.size(), 4u) << "no Update after destroy";
}

TEST_F(NodeTest, AnUpdateThatDestroysItsOwnNodeAndSiblingsIsSafe) {
  Node* a = scene()->create_child("A");
  Node* b = scene()->create_child("B");
  // A updates before B because it was added first, so B is destroyed before its turn and the
  // running frame must skip it.
  a->add<Spy>(&log)->on_update = [&](Spy* self) {
    b->destroy();
    self->node()->destroy();
    log.push_back("still here " + self->tag());  // the memory is still there
  };
  b->add<Spy>(&log);
  Engine::get().step_frame();
  EXPECT_EQ(scene()->child_count(), 0u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Update B"), 0);
  EXPECT_NE(std::find(log.begin(), log.end(), "still here A"), log.end());
}

TEST_F(NodeTest, DestroyingEveryChildInALoopOverChildren) {
  Node* hand = scene()->create_child("Hand");
  for (int i = 0; i < 13; ++i) hand->create_child("Card" + std::to_string(i));
  for (auto& c : hand->children()) c->destroy();  // the list is not edited until the frame ends
  hand->create_child("Card0");
  EXPECT_NE(hand->find("Card0"), nullptr);
  EXPECT_FALSE(hand->find("Card0")->destroyed()) << "find skips the destroyed one";
  Engine::get().step_frame();
  // Fourteen nodes were listed, thirteen of them destroyed; the end of the frame removes those and
  // keeps the new Card0.
  EXPECT_EQ(hand->child_count(), 1u);
}

TEST_F(NodeTest, ATreeOutsideTheEngineFreesWithItsRoot) {
  int freed = 0;
  {
    Node root("Loose");
    Node* a = root.create_child("A");
    a->add<Spy>(&log);
    a->add<Freed>(&freed);
    Node* b = root.create_child("B");
    b->add<Freed>(&freed);
    // No frame ever runs for this tree, so B's memory waits for the root's destructor, which also
    // sends A its OnDisable and OnDestroy.
    b->destroy();
    EXPECT_EQ(freed, 0);
  }
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(log, (Log{"Awake A", "OnEnable A", "OnDisable A", "OnDestroy A"}));
  Engine::get().step_frame();  // nothing left pending for the freed B
}

// A leaf keeps the order of destruction whatever its behaviours: every
// OnDisable before any OnDestroy, and a behaviour that an OnDisable or an
// OnDestroy adds gets its OnDestroy with the rest, not only when the memory goes.
TEST_F(NodeTest, ALeafIsDestroyedInTheSameOrder) {
  struct Adder : Behaviour {
    void OnDisable() override { node()->add<Manager>(); }
  };
  struct DestroyAdder : Behaviour {
    void OnDestroy() override { node()->add<Manager>(); }
  };
  Node* two = scene()->create_child("Two");
  two->add<Spy>(&log);
  two->add<Spy>(&log);
  Node* adder = scene()->create_child("Adder");
  adder->add<Adder>();
  Engine::get().step_frame();
  log.clear();
  two->destroy();
  EXPECT_EQ(log, (Log{"OnDisable Two", "OnDisable Two", "OnDestroy Two", "OnDestroy Two"}));
  adder->destroy();
  // The second component is the Manager added during destroy. Its Awake sets Inst, so a null Inst
  // afterwards means its OnDestroy has run.
  ASSERT_EQ(adder->components().size(), 2u);
  EXPECT_EQ(Manager::Inst, nullptr);
  Node* late = scene()->create_child("Late");
  late->add<DestroyAdder>();
  Engine::get().step_frame();
  late->destroy();
  ASSERT_EQ(late->components().size(), 2u);
  EXPECT_EQ(Manager::Inst, nullptr) << "the part OnDestroy added missed its own";
}

TEST_F(NodeTest, ABehaviourAddedToADestroyedNodeStillGetsItsOnDestroy) {
  Node* n = scene()->create_child("N");
  n->destroy();
  n->add<Manager>();
  // Add runs Awake even on a destroyed node, so Inst is set again after the node's own destruction
  // pass is over. The end of the frame has to send the missing OnDestroy.
  EXPECT_NE(Manager::Inst, nullptr);
  Engine::get().step_frame();
  EXPECT_EQ(Manager::Inst, nullptr) << "no Inst may outlive its node";
}

TEST_F(NodeTest, ResetTearsTheTreeDown) {
  scene()->create_child("M")->add<Manager>();
  EXPECT_NE(Manager::Inst, nullptr);
  Engine::reset(std::make_unique<VirtualClock>());
  EXPECT_EQ(Manager::Inst, nullptr);
  EXPECT_EQ(Engine::get().scene()->child_count(), 0u);
}

}  // namespace
}  // namespace eng
