// The engine's frame: the order of its phases, scene swaps and kept objects,
// jumping to the next event, and the dirty flag.
#include "platform/engine.h"

#include "platform/components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

using Log = std::vector<std::string>;

struct Updater : Behaviour {
  explicit Updater(Log* l) : log(l) {}
  Log* log;
  void Start() override { log->push_back("start"); }
  void Update() override { log->push_back("update"); }
};

// Like the table's user's-turn cue: counts every frame, swaps a tint on every 30th.
struct Blinker : Behaviour {
  ImageView* image = nullptr;
  bool blinking = true;
  int frames = 0;
  void Update() override {
    if (!blinking || ++frames % 30 != 0) return;
    image->tint = image->tint == Color::white() ? Color{0.5f, 0.5f, 0.5f, 1} : Color::white();
    Engine::get().mark_dirty();
  }
};

struct Goner : Component {
  explicit Goner(Log* l) : log(l) {}
  ~Goner() override { log->push_back("freed"); }
  Log* log;
};

struct SceneMarker : Behaviour {
  static inline int alive = 0;
  void Awake() override { ++alive; }
  void OnDestroy() override { --alive; }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::reset(std::make_unique<VirtualClock>()); }
  void TearDown() override { Engine::reset(std::make_unique<VirtualClock>()); }
  Engine& eng() { return Engine::get(); }
  Log log;
};

TEST_F(EngineTest, RootHoldsTheScene) {
  EXPECT_EQ(eng().root()->name(), "Root");
  EXPECT_EQ(eng().scene()->name(), "Scene");
  EXPECT_EQ(eng().scene()->parent(), eng().root());
  EXPECT_EQ(eng().now(), 0);
  eng().step_frame();
  EXPECT_DOUBLE_EQ(eng().now(), kFrameSeconds);
  EXPECT_DOUBLE_EQ(Time_realtime(), kFrameSeconds);
}

TEST_F(EngineTest, FramePhasesRunInOrder) {
  Node* n = eng().scene()->create_child("N");
  n->add<Updater>(&log);
  Node* doomed = eng().scene()->create_child("Doomed");
  doomed->add<Goner>(&log);
  auto* owner = n->get<Updater>();
  eng().register_scene("Next", [&](Node* root) {
    log.push_back("build");
    root->create_child("Fresh");
  });
  scheduler().invoke(owner, 0, [&] {
    log.push_back("call");
    doomed->destroy();
    eng().load_scene("Next");
    EXPECT_EQ(eng().scene_name(), "") << "the swap waits for the end of the frame";
  });
  TweenArgs v;
  v.time = 1;
  v.onupdate = [&](float) { log.push_back("tween"); };
  TweenService::ValueTo(n, v);
  eng().step_frame();
  EXPECT_EQ(log, (Log{"call", "start", "update", "tween", "freed", "build"}));
  EXPECT_EQ(eng().scene_name(), "Next");
  EXPECT_NE(eng().scene()->find("Fresh"), nullptr);
  EXPECT_EQ(eng().root()->find("Scene/N"), nullptr);
  EXPECT_EQ(eng().root()->child_count(), 1u) << "the old scene is freed in the swap";
}

TEST_F(EngineTest, SceneSwapKeepsObjectsMarkedToStay) {
  eng().register_scene("A", [](Node* root) { root->create_child("InA")->add<SceneMarker>(); });
  eng().register_scene("B", [](Node* root) { root->create_child("InB")->add<SceneMarker>(); });
  EXPECT_TRUE(eng().has_scene("A"));
  EXPECT_FALSE(eng().has_scene("C"));
  eng().load_scene_now("A");
  EXPECT_EQ(SceneMarker::alive, 1);
  Node* keep = eng().scene()->create_child("Manager");
  keep->local_position = {10, 20, 0};
  eng().dont_destroy_on_load(keep);
  EXPECT_EQ(keep->parent(), eng().root());
  eng().load_scene("B");
  eng().step_frame();
  EXPECT_EQ(SceneMarker::alive, 1);
  EXPECT_EQ(eng().scene_name(), "B");
  EXPECT_EQ(eng().root()->find("Manager"), keep);
  EXPECT_EQ(keep->world_position().x, 10);
  EXPECT_EQ(eng().root()->child(0), eng().scene()) << "kept objects are drawn over the scene";
  eng().load_scene("C");  // unknown: logged, nothing changes
  eng().step_frame();
  EXPECT_EQ(eng().scene_name(), "B");
}

TEST_F(EngineTest, StepToNextEventJumpsWholeFrames) {
  auto& clock = static_cast<VirtualClock&>(eng().clock());
  Node* n = eng().scene()->create_child("N");
  auto* b = n->add<Behaviour>();
  eng().step_frame();  // the new behaviour starts
  bool fired = false;
  scheduler().invoke(b, 1.0, [&] { fired = true; });
  eng().step_to_next_event(10);
  EXPECT_TRUE(fired);
  EXPECT_EQ(clock.frame(), 61u);

  TweenArgs t;
  t.time = 0.55f;  // 33 frames
  t.scale = Vec3{2, 2, 2};
  TweenService::ScaleTo(n, t);
  eng().step_to_next_event(0.2);  // capped
  EXPECT_EQ(clock.frame(), 61u + 12);
  eng().step_to_next_event(10);
  EXPECT_EQ(clock.frame(), 61u + 33);
  EXPECT_EQ(n->local_scale, (Vec3{2, 2, 2}));

  eng().step_to_next_event(5);  // nothing pending: the whole allowance
  EXPECT_EQ(clock.frame(), 61u + 33 + 300);

  // A wait that lands between frames runs on the frame after it.
  scheduler().invoke(b, 0.021, [] {});
  eng().step_to_next_event(10);
  EXPECT_EQ(clock.frame(), 61u + 33 + 300 + 2);
  // Work due now, or a behaviour that has not started, means the very next frame.
  n->add<Behaviour>();
  eng().step_to_next_event(10);
  EXPECT_EQ(clock.frame(), 61u + 33 + 300 + 3);
}

TEST_F(EngineTest, DirtyWhenSomethingChanged) {
  eng().step_frame();
  eng().take_dirty();
  eng().step_frame();
  EXPECT_FALSE(eng().take_dirty()) << "an empty frame changes nothing";
  Node* n = eng().scene()->create_child("N");
  EXPECT_TRUE(eng().take_dirty());
  TweenArgs t;
  t.scale = Vec3{2, 2, 2};
  TweenService::ScaleTo(n, t);
  eng().step_frame();
  EXPECT_TRUE(eng().take_dirty());
  EXPECT_FALSE(eng().take_dirty());
  TweenService::Stop(n);
  eng().step_frame();
  eng().take_dirty();
  scheduler().invoke(nullptr, 0.05, [] {});
  eng().step_frame();
  EXPECT_FALSE(eng().take_dirty());
  eng().step_frame();
  eng().step_frame();
  EXPECT_TRUE(eng().take_dirty()) << "a delayed call ran";
  eng().pointer_down({0, 0});
  EXPECT_TRUE(eng().take_dirty());
  eng().mark_dirty();
  EXPECT_TRUE(eng().take_dirty());
}

TEST_F(EngineTest, UpdatesThatChangeNothingLeaveTheFrameClean) {
  Node* n = eng().scene()->create_child("Felt");
  auto* blink = n->add<Blinker>();
  blink->image = n->add<ImageView>();
  blink->blinking = false;
  eng().step_frame();  // Start
  EXPECT_TRUE(eng().take_dirty()) << "a behaviour started";
  for (int f = 0; f < 10; ++f) {
    eng().step_frame();
    EXPECT_FALSE(eng().take_dirty()) << "idle frame " << f;
  }
  EXPECT_EQ(blink->frames, 0);

  blink->blinking = true;
  std::vector<int> dirty;
  for (int f = 1; f <= 90; ++f) {
    eng().step_frame();
    if (eng().take_dirty()) dirty.push_back(f);
  }
  EXPECT_EQ(dirty, (std::vector<int>{30, 60, 90})) << "only the frames that swap the tint";
  EXPECT_EQ(blink->image->tint, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(EngineTest, QueuedNodesGoAtTheEndOfTheFrame) {
  auto loose = std::make_unique<Node>("Detached");
  loose->add<Goner>(&log);
  auto* b = loose->add<Behaviour>();
  Weak<Behaviour> wb = b;
  eng().queue_destroy(std::move(loose));
  EXPECT_FALSE(wb) << "dead at once";
  EXPECT_TRUE(log.empty());
  eng().step_frame();
  EXPECT_EQ(log, Log{"freed"});
}

TEST_F(EngineTest, ResetStartsAFreshClockAndDropsPendingWork) {
  bool ran = false;
  scheduler().invoke(nullptr, 0.1, [&] { ran = true; });
  eng().step_frame();
  Engine::reset(std::make_unique<VirtualClock>());
  EXPECT_EQ(eng().now(), 0);
  EXPECT_EQ(scheduler().pending(), 0u);
  for (int i = 0; i < 20; ++i) eng().step_frame();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace eng
