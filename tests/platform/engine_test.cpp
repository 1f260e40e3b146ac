// The engine's frame: the order of its phases, scene swaps and kept objects,
// jumping to the next event, and the dirty flag.
#include "platform/engine.h"

#include "platform/components.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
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

// Like the table's user's-turn cue: counts every frame, swaps a tint on every
// 30th, and marks nothing: the frame sees the change by itself.
struct Blinker : Behaviour {
  ImageView* image = nullptr;
  bool blinking = true;
  int frames = 0;
  void Update() override {
    if (!blinking || ++frames % 30 != 0) return;
    image->tint = image->tint == Color::white() ? Color{0.5f, 0.5f, 0.5f, 1} : Color::white();
  }
};

// Makes one change from its Update, once, without marking anything.
struct Changer : Behaviour {
  std::function<void()> change;
  void Update() override {
    if (change) std::exchange(change, nullptr)();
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

// Updates run in attach order whenever each behaviour started; one that was
// switched off or started late keeps its place, and one without its own Update
// costs a frame nothing once seen.
struct Named : Behaviour {
  Named(Log* l, std::string n) : log(l), name(std::move(n)) {}
  Log* log;
  std::string name;
  void Update() override { log->push_back(name); }
};

TEST_F(EngineTest, UpdatesKeepAttachOrderWhateverTheStart) {
  Node* a = eng().scene()->create_child("A");
  Node* b = eng().scene()->create_child("B");
  Node* c = eng().scene()->create_child("C");
  b->set_active(false);  // B's behaviour waits to start
  a->add<Named>(&log, "a");
  auto* plain = a->add<Behaviour>();
  b->add<Named>(&log, "b");
  c->add<Named>(&log, "c");
  eng().step_frame();
  EXPECT_EQ(log, (Log{"a", "c"}));
  EXPECT_TRUE(plain->started);
  EXPECT_FALSE(plain->has_update) << "seen to do nothing";
  b->set_active(true);
  log.clear();
  eng().step_frame();
  EXPECT_EQ(log, (Log{"a", "b", "c"}));
  a->get<Named>()->enabled = false;
  c->set_active(false);
  log.clear();
  eng().step_frame();
  EXPECT_EQ(log, (Log{"b"}));
  a->get<Named>()->enabled = true;
  c->set_active(true);
  c->add<Named>(&log, "c2");  // attached last: starts next frame, updates last
  log.clear();
  eng().step_frame();
  EXPECT_EQ(log, (Log{"a", "b", "c", "c2"}));
}

// A behaviour made without an Update (as every card view is) starts like any
// other but is never listed for updates, whatever happens to it later.
TEST_F(EngineTest, ABehaviourMadeWithoutUpdateStartsButIsNeverUpdated) {
  struct Quiet : Updater {
    explicit Quiet(Log* l) : Updater(l) { has_update = false; }
  };
  Node* a = eng().scene()->create_child("A");
  a->add<Named>(&log, "a");
  Quiet* quiet = a->add<Quiet>(&log);
  a->add<Named>(&log, "b");
  for (int f = 0; f < 3; ++f) eng().step_frame();
  EXPECT_TRUE(quiet->started);
  EXPECT_EQ(log, (Log{"start", "a", "b", "a", "b", "a", "b"}));
  a->set_active(false);
  a->set_active(true);
  log.clear();
  eng().step_frame();
  EXPECT_EQ(log, (Log{"a", "b"}));
}

// One with neither Start nor Update (a card view) needs nothing from the
// frames: it counts as started at once, lives and dies as any other, and a
// jump to the next event does not stop on the frame after it came.
TEST_F(EngineTest, ABehaviourWithNeitherStartNorUpdateNeedsNoFrame) {
  struct Still : Behaviour {
    explicit Still(Log* l) : log(l) {
      has_start = false;
      has_update = false;
    }
    Log* log;
    void Awake() override { log->push_back("awake"); }
    void OnEnable() override { log->push_back("enable"); }
    void OnDisable() override { log->push_back("disable"); }
    void OnDestroy() override { log->push_back("destroy"); }
  };
  auto& clock = static_cast<VirtualClock&>(eng().clock());
  Node* n = eng().scene()->create_child("N");
  auto* b = n->add<Behaviour>();
  eng().step_frame();
  bool fired = false;
  scheduler().invoke(b, 1.0, [&] { fired = true; });
  Still* still = eng().scene()->create_child("S")->add<Still>(&log);
  EXPECT_TRUE(still->started);
  eng().step_to_next_event(10);
  EXPECT_TRUE(fired);
  EXPECT_EQ(clock.frame(), 61u);
  still->node()->set_active(false);
  still->node()->set_active(true);
  still->node()->destroy();
  eng().step_frame();
  EXPECT_EQ(log, (Log{"awake", "enable", "disable", "enable", "disable", "destroy"}));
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
  uint64_t done_at = 0;
  t.oncomplete = [&] { done_at = clock.frame(); };
  TweenService::ScaleTo(n, t);
  eng().step_to_next_event(0.2);  // capped
  EXPECT_EQ(clock.frame(), 61u + 12);
  eng().step_to_next_event(10);
  EXPECT_EQ(clock.frame(), 61u + 33);
  EXPECT_EQ(done_at, 61u + 33);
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

// A jump stops at every tween end and at the end of every delay (where a
// start value is read), so every frame that runs sees what the same frame
// shows at 60 fps.
struct Snapshot {
  Vec3 a_scale, a_pos, b_scale, b_pos, h_scale;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

struct TweenScene {
  Node *a, *b, *h;
  std::vector<Snapshot> read_by_call;  // what a delayed call saw
  Snapshot now() const {
    return {a->local_scale, a->local_position, b->local_scale, b->local_position, h->local_scale};
  }
  void build(Node* root) {
    Node* group = root->create_child("Group");
    a = group->create_child("A");
    b = group->create_child("B");
    h = group->create_child("Hand");
    h->raycast = true;
    auto scale = [](Node* n, float s, float time, float delay = 0) {
      TweenArgs t;
      t.scale = Vec3{s, s, s};
      t.time = time;
      t.delay = delay;
      TweenService::ScaleTo(n, t);
    };
    auto move_y = [](Node* n, float y, float time, float delay = 0) {
      TweenArgs t;
      t.y = y;
      t.islocal = true;
      t.time = time;
      t.delay = delay;
      t.easetype = Ease::linear;
      TweenService::MoveTo(n, t);
    };
    scale(a, 2, 0.3f);
    scale(a, 3, 0.5f);    // the same scale, ending later: it wins
    move_y(a, 10, 0.2f);  // two moves ending on the same frame: the later one wins
    move_y(a, 20, 0.2f);
    move_y(b, 40, 0.5f);
    move_y(b, 80, 0.2f, 0.25f);  // starts while B still moves: from where B is then
    scale(b, 0.5f, 0.1f, 0.6f);  // starts later with nothing else on B's scale
    scale(h, 4, 0.4f);
    for (double at : {20 * kFrameSeconds, 0.45, 1.0})
      scheduler().invoke(nullptr, at, [this] { read_by_call.push_back(now()); });
  }
};

TEST_F(EngineTest, JumpsStopAtEveryTweenEndAndSeeWhat60FpsShows) {
  std::vector<Snapshot> every;  // at 60 fps, after each frame
  TweenScene fps;
  fps.build(eng().scene());
  for (int f = 0; f < 90; ++f) {
    eng().step_frame();
    every.push_back(fps.now());
  }

  Engine::reset(std::make_unique<VirtualClock>());
  auto& jclock = static_cast<VirtualClock&>(eng().clock());
  TweenScene jump;
  jump.build(eng().scene());
  std::vector<uint64_t> stops;
  while (jclock.frame() < 90) {
    eng().step_to_next_event(10);
    stops.push_back(jclock.frame());
    if (jclock.frame() <= 90) {
      EXPECT_EQ(jump.now(), every[jclock.frame() - 1]) << "frame " << jclock.frame();
    }
  }
  // Ends at 12, 18, 24, 27, 30 and 42, delays over at 15 and 36, the calls at 20, 27 and 60.
  EXPECT_EQ(stops, (std::vector<uint64_t>{12, 15, 18, 20, 24, 27, 30, 36, 42, 60, 660}));
  // A call runs before the frame's tween step: it sees what the last frame
  // that ran left (18, 24 and 42 here), and what has come to rest exactly.
  ASSERT_EQ(jump.read_by_call.size(), 3u);
  EXPECT_EQ(jump.read_by_call[0], every[17]);
  EXPECT_EQ(jump.read_by_call[1], every[23]);
  EXPECT_EQ(jump.read_by_call[2], every[41]);
  ASSERT_EQ(fps.read_by_call.size(), 3u);
  EXPECT_EQ(jump.read_by_call[2], fps.read_by_call[2]);
  EXPECT_EQ(fps.read_by_call[2].a_scale, (Vec3{3, 3, 3}));
  EXPECT_EQ(fps.read_by_call[2].a_pos.y, 20);
  EXPECT_EQ(fps.read_by_call[2].b_pos.y, 40) << "B's first move ends last";
  EXPECT_EQ(eng().tweens().running(), 0u);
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
}

// Every kind of change to what a node draws, made from an Update with no
// mark, dirties the frame; the next frame, with nothing changed, is clean.
TEST_F(EngineTest, AChangeToAnythingDrawnDirtiesTheFrameByItself) {
  struct Case {
    const char* name;
    std::function<void(Node* a, Node* b)> change;
  };
  auto image = [](Node* n) { return n->get<ImageView>(); };
  auto text = [](Node* n) { return n->get<Text>(); };
  const Case cases[] = {
      {"text", [&](Node* a, Node*) { text(a)->text = "changed"; }},
      {"text colour", [&](Node* a, Node*) { text(a)->color = Color{1, 0, 0, 1}; }},
      {"picture", [&](Node* a, Node*) { image(a)->sprite = Sprite::make("other", nullptr); }},
      {"picture gone", [&](Node* a, Node*) { image(a)->sprite = nullptr; }},
      {"tint", [&](Node* a, Node*) { image(a)->tint = Color{0.5f, 0.5f, 0.5f, 1}; }},
      {"fill", [&](Node* a, Node*) { image(a)->fill_amount = 0.25f; }},
      {"opacity", [](Node* a, Node*) { a->opacity = 0.5f; }},
      {"position", [](Node* a, Node*) { a->local_position.x += 1; }},
      {"scale", [](Node* a, Node*) { a->local_scale = {2, 2, 1}; }},
      {"rotation", [](Node* a, Node*) { a->rotation_z = 15; }},
      {"size", [](Node* a, Node*) { a->size.x += 4; }},
      {"activity", [](Node* a, Node*) { a->set_active(false); }},
      {"order", [](Node* a, Node*) { a->set_as_last_sibling(); }},
      {"a child's tint", [&](Node*, Node* b) { image(b->child(0))->tint = Color{0, 0, 0, 1}; }},
      {"a particle burst", [](Node*, Node* b) { b->get<ParticleEmitter>()->play(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::reset(std::make_unique<VirtualClock>());
    Node* a = eng().scene()->create_child("A");
    a->add<ImageView>()->sprite = Sprite::make("pic", nullptr);
    a->add<Text>()->text = "label";
    Node* b = eng().scene()->create_child("B");
    b->add<ParticleEmitter>();
    b->create_child("Child")->add<ImageView>();
    auto* changer = eng().scene()->add<Changer>();
    for (int f = 0; f < 3; ++f) eng().step_frame();
    eng().take_dirty();
    eng().step_frame();
    ASSERT_FALSE(eng().take_dirty()) << "nothing changed yet";
    changer->change = [&] { c.change(a, b); };
    eng().step_frame();
    EXPECT_TRUE(eng().take_dirty());
    eng().step_frame();
    EXPECT_FALSE(eng().take_dirty()) << "nothing changed since";
  }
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

// Asks to run again a given number of frames on (0: says nothing, watches state).
struct Asker : Behaviour {
  explicit Asker(uint64_t in) : in(in) {}
  uint64_t in;
  void Update() override {
    if (in > 0) scheduler().wake_at_frame(Engine::get().clock().frame() + in);
  }
};

TEST_F(EngineTest, TheUpdatesSayWhenTheyNeedTheNextFrame) {
  struct Case {
    const char* name;
    std::vector<uint64_t> updaters;  // Asker::in of each
    bool tween;
    uint64_t want;  // frames from now, or one of the markers
  };
  const Case cases[] = {
      {"no updaters", {}, false, Engine::kNoUpdateDue},
      {"one that watches state", {0}, false, Engine::kUpdatesPoll},
      {"the earliest ask wins", {50, 20, 35}, false, 20},
      {"one watcher among askers", {20, 0, 35}, false, Engine::kUpdatesPoll},
      {"a tween ran after the updates", {20}, true, Engine::kUpdatesPoll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::reset(std::make_unique<VirtualClock>());
    Node* n = eng().scene()->create_child("N");
    for (uint64_t in : c.updaters) n->add<Asker>(in);
    // A hidden asker runs no Update, so it asks nothing.
    Node* hidden = eng().scene()->create_child("Hidden");
    hidden->add<Asker>(0);
    hidden->set_active(false);
    n->add<Updater>(&log)->has_update = false;  // and one without Update never counts
    eng().step_frame();  // Start
    if (c.tween) {
      TweenArgs v;
      v.time = 1;
      TweenService::ValueTo(n, v);
    }
    eng().step_frame();
    const uint64_t frame = eng().clock().frame();
    const uint64_t got = eng().update_due_frame();
    if (c.want == Engine::kNoUpdateDue || c.want == Engine::kUpdatesPoll) EXPECT_EQ(got, c.want);
    else EXPECT_EQ(got, frame + c.want);
  }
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
