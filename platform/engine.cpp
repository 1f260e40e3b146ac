// The engine: the tree ("Root" holding "Scene" and the kept objects), the
// frame, scene swaps, deferred freeing of destroyed nodes, and pointer input
// (hit test, press/enter/click/drag, back key). One engine per process,
// replaced whole by reset(); it is never destroyed at exit, so behaviours
// torn down late still find it.
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/components.h"
#include "platform/drawn.h"
#include "platform/engine_internal.h"
#include "platform/files.h"
#include "platform/services.h"

namespace eng {

namespace {

Engine* g_engine = nullptr;
bool g_tree_changed = false;

// A press becomes a drag once the pointer has moved this far from the press point (canvas units).
constexpr float kDragThreshold = 10.f;
// How far drag() swipes from the node's centre (canvas units, upwards).
constexpr float kSwipeDistance = 200.f;

}  // namespace

struct Engine::Impl {
  std::unique_ptr<Clock> clock;
  VirtualClock* virtual_clock = nullptr;  // the same clock when headless
  Scheduler scheduler;
  Tweens tweens;
  std::unique_ptr<Node> root;
  Node* scene = nullptr;
  std::string scene_name;
  uint64_t scene_loads = 0;
  std::map<std::string, SceneBuilder> scenes;
  std::string pending_scene;
  bool has_pending_scene = false;

  std::vector<Node*> doomed;                     // destroyed, still in a parent's list
  std::vector<std::unique_ptr<Node>> graveyard;  // destroyed and already out of the tree
  // Behaviours attached while this engine runs, in attach order, with a share of
  // their liveness flag so a freed one is recognised without touching its memory:
  // those not started yet, and the started ones whose Update may do something.
  struct Registered {
    Behaviour* b;
    AliveToken alive;
    uint64_t seq;  // attach order
    bool may_start(const Node* root);
  };
  std::vector<Registered> fresh;
  std::vector<Registered> updaters;
  std::vector<Registered> started_now;  // reused by each frame
  uint64_t next_seq = 0;
  bool dirty = true;
  uint64_t drawn = 0;  // DrawnSignature of the tree at the last take_dirty
  uint64_t update_due = Engine::kNoUpdateDue;

  // The one pointer being tracked (touch semantics: a second finger is ignored).
  bool pressed = false;
  int press_id = 0;
  Vec2 press_pos;
  Weak<Node> press_node;
  Weak<Node> over_node;
  bool dragging = false;    // moved past the threshold since the press
  bool drag_taken = false;  // and a behaviour accepted the drag; otherwise it is still a press
  Weak<Behaviour> drag_handler;

  ~Impl() = default;
};

struct EngineAccess {
  static Engine::Impl& impl(Engine* e) { return *e->impl_; }
};

namespace detail {

void defer_free(Node* n) {
  if (!g_engine || !n->parent()) return;  // a root is owned by whoever made it
  EngineAccess::impl(g_engine).doomed.push_back(n);
}

void node_freed(Node* n) {
  if (!g_engine) return;
  auto& d = EngineAccess::impl(g_engine).doomed;
  if (d.empty()) return;
  auto it = std::find(d.begin(), d.end(), n);
  if (it != d.end()) d.erase(it);
}

Scheduler* engine_scheduler() {
  return g_engine ? &g_engine->scheduler() : nullptr;
}
Tweens* engine_tweens() {
  return g_engine ? &g_engine->tweens() : nullptr;
}
void note_tree_changed() {
  g_tree_changed = true;
}

}  // namespace detail

Engine::Engine() : impl_(std::make_unique<Impl>()) {}

Engine& Engine::get() {
  if (!g_engine) Engine::reset(std::make_unique<VirtualClock>());  // with no engine yet, just makes one
  return *g_engine;
}

void Engine::setup(std::unique_ptr<Clock> clock) {
  Impl& m = *impl_;
  m.clock = clock ? std::move(clock) : std::make_unique<VirtualClock>();
  m.virtual_clock = dynamic_cast<VirtualClock*>(m.clock.get());
  m.scheduler.set_clock(m.clock.get());
  m.root = std::make_unique<Node>("Root");
  m.scene = m.root->create_child("Scene");
  m.scene_name.clear();
}

void Engine::reset(std::unique_ptr<Clock> clock) {
  if (g_engine) {
    Engine* old = g_engine;
    // Tear the old tree down while it is still the engine its behaviours see.
    if (old->impl_->root) old->impl_->root->mark_destroyed();
    old->impl_->doomed.clear();
    old->impl_->graveyard.clear();
    old->impl_->root.reset();
    old->impl_->scheduler.clear();
    old->impl_->tweens.clear();
    g_engine = nullptr;
    delete old;
  }
  g_engine = new Engine();
  g_engine->setup(std::move(clock));
}

Node* Engine::root() {
  return impl_->root.get();
}
Node* Engine::scene() {
  return impl_->scene;
}
uint64_t Engine::scene_loads() const {
  return impl_->scene_loads;
}

const std::string& Engine::scene_name() const {
  return impl_->scene_name;
}
Clock& Engine::clock() {
  return *impl_->clock;
}
Scheduler& Engine::scheduler() {
  return impl_->scheduler;
}
Tweens& Engine::tweens() {
  return impl_->tweens;
}
double Engine::now() const {
  return impl_->clock->now();
}

void Engine::register_scene(const std::string& name, SceneBuilder builder) {
  impl_->scenes[name] = std::move(builder);
}

bool Engine::has_scene(const std::string& name) const {
  return impl_->scenes.count(name) > 0;
}

void Engine::load_scene(const std::string& name) {
  if (!has_scene(name)) {
    log::warn("load_scene: no scene named \"" + name + "\"");
    return;
  }
  impl_->pending_scene = name;
  impl_->has_pending_scene = true;
}

void Engine::load_scene_now(const std::string& name) {
  Impl& m = *impl_;
  auto it = m.scenes.find(name);
  if (it == m.scenes.end()) {
    log::warn("load_scene_now: no scene named \"" + name + "\"");
    return;
  }
  if (m.scene) m.scene->destroy();
  Node* fresh = m.root->create_child("Scene");
  fresh->set_sibling_index(0);  // kept objects stay on top of every scene
  m.scene = fresh;
  m.scene_name = name;
  ++m.scene_loads;
  SceneBuilder builder = it->second;  // the builder may register scenes
  builder(fresh);
  m.dirty = true;
}

void Engine::dont_destroy_on_load(Node* node) {
  if (!node || node->destroyed() || node == root()) return;
  if (node->parent() == root()) return;
  node->set_parent(root(), true);
}

void Engine::queue_destroy(std::unique_ptr<Node> n) {
  if (!n) return;
  if (!n->destroyed()) n->mark_destroyed();
  impl_->graveyard.push_back(std::move(n));
}

void Engine::behaviour_attached(Behaviour* b) {
  if (!b || b->awoken) return;
  b->awoken = true;
  b->Awake();
  Node* n = b->node();
  if (b->alive() && n && n->active_in_hierarchy() && b->enabled && !b->enable_sent) {
    b->enable_sent = true;
    b->OnEnable();
  }
  if (b->alive() && !b->has_start && !b->has_update)
    b->started = true;  // nothing to start or update: no entry to keep
  else if (b->alive())
    impl_->fresh.push_back({b, b->alive_token(), impl_->next_seq++});
  impl_->dirty = true;
}

namespace {

void collect_active(Node* n, std::vector<Behaviour*>& out) {
  if (!n->active_self() || n->destroyed()) return;
  for (auto& c : n->components())
    if (Behaviour* b = c->behaviour()) out.push_back(b);
  for (size_t i = 0; i < n->child_count(); ++i) collect_active(n->child(i), out);
}

// On an active node of this engine's tree (not a loose tree of a test).
bool in_active_tree(const Node* n, const Node* root) {
  for (; n; n = n->parent()) {
    if (!n->active_self() || n->destroyed()) return false;
    if (n == root) return true;
  }
  return false;
}

// std::floor of a count of 0 or more, cast: a plain truncation below 1e15
// (std::floor is a library call here, made at every headless step).
uint64_t floor_count(double x) {
  return x < 1e15 ? static_cast<uint64_t>(x) : static_cast<uint64_t>(std::floor(x));
}

// std::ceil of a frame count, taken as 1 at the least and 1e15 at the most.
uint64_t ceil_count(double x) {
  if (!(x < 1e15)) return 1'000'000'000'000'000;
  if (x <= 1) return 1;
  const auto whole = static_cast<uint64_t>(x);
  return static_cast<double>(whole) < x ? whole + 1 : whole;
}

bool runnable(Behaviour* b) {
  return b->alive() && b->enabled && b->node()->active_in_hierarchy();
}

}  // namespace

// Enabled and in the active tree, remembering a "no" until the tree changes.
bool Engine::Impl::Registered::may_start(const Node* root) {
  return b->enabled && in_active_tree(b->node(), root);
}

void Engine::frame() {
  Impl& m = *impl_;
  const double now = m.clock->now();

  if (Services::run_posted() > 0) m.dirty = true;

  const size_t before = m.scheduler.pending();
  const double due_before = m.scheduler.run_due(now);
  if (due_before <= now + 1e-9 || m.scheduler.pending() != before) m.dirty = true;

  // Start of every new behaviour before any Update of the frame. Behaviours
  // attached meanwhile wait for the next frame (indexes below nf only).
  const Node* root = m.root.get();
  const size_t nf = m.fresh.size();
  m.started_now.clear();
  bool fresh_gone = false;  // a waiting one was destroyed: it leaves the list
  for (size_t i = 0; i < nf; ++i) {
    // By index and without copying the entry: Start may attach more (and grow the list).
    Behaviour* b = m.fresh[i].b;
    if (!*m.fresh[i].alive) {
      fresh_gone = true;
      continue;
    }
    if (!m.fresh[i].may_start(root)) continue;
    b->started = true;
    b->Start();
    m.started_now.push_back(m.fresh[i]);
    m.dirty = true;  // once per behaviour: it sets itself up
  }
  if (!m.started_now.empty() || fresh_gone) {
    std::erase_if(m.fresh, [](const Impl::Registered& r) { return !*r.alive || r.b->started; });
    // Updates keep attach order.
    for (const Impl::Registered& r : m.started_now) {
      if (!*r.alive || !r.b->has_update) continue;
      auto at = std::upper_bound(m.updaters.begin(), m.updaters.end(), r.seq,
                                 [](uint64_t s, const Impl::Registered& u) { return s < u.seq; });
      m.updaters.insert(at, r);
    }
  }
  // Most frames of a waiting table run Updates that change nothing: what
  // they change is found by take_dirty's hash, and each says (through the
  // scheduler) when it next has something to do.
  bool idle_update = false, watcher = false;
  uint64_t asked = kNoUpdateDue, ask = 0;
  m.scheduler.take_frame_ask(ask);  // one made between frames is for no Update
  for (size_t i = 0, nu = m.updaters.size(); i < nu; ++i) {
    const Impl::Registered& r = m.updaters[i];
    if (!*r.alive) {
      idle_update = true;
      continue;
    }
    Behaviour* b = r.b;
    if (!b->enabled || !in_active_tree(b->node(), root)) continue;
    b->Update();
    const bool said = m.scheduler.take_frame_ask(ask);
    if (said) asked = std::min(asked, ask);
    if (*r.alive && !b->has_update) idle_update = true;
    else if (!said) watcher = true;
  }
  m.update_due = watcher ? kUpdatesPoll : asked;
  if (idle_update)
    std::erase_if(m.updaters, [](const Impl::Registered& r) { return !*r.alive || !r.b->has_update; });

  if (m.tweens.running() > 0) {
    m.tweens.update(now);
    m.dirty = true;
    m.update_due = kUpdatesPoll;  // their callbacks may change what an Update watches
  }

  if (!m.doomed.empty() || !m.graveyard.empty()) flush_destroyed();  // most frames free nothing

  if (m.has_pending_scene) {
    m.has_pending_scene = false;
    load_scene_now(m.pending_scene);
    flush_destroyed();  // the old scene goes now; nothing of it is on the stack
    m.update_due = kUpdatesPoll;
  }
  if (g_tree_changed) {
    g_tree_changed = false;
    m.dirty = true;
  }
}

uint64_t Engine::update_due_frame() const {
  return impl_->update_due;
}

void Engine::flush_destroyed() {
  Impl& m = *impl_;
  // Freeing a node also frees its doomed descendants; each leaves the list as it goes.
  while (!m.doomed.empty()) {
    Node* n = m.doomed.back();
    m.doomed.pop_back();
    if (Node* p = n->parent()) p->detach_child(n);
  }
  m.graveyard.clear();
}

void Engine::step_frame() {
  if (VirtualClock* vc = impl_->virtual_clock) vc->advance_frames(1);
  frame();
}

void Engine::step_to_next_event(double max_seconds) {
  Impl& m = *impl_;
  VirtualClock* vc = m.virtual_clock;
  if (!vc) {
    frame();
    return;
  }
  const double now = vc->now();
  const uint64_t max_frames = std::max<uint64_t>(1, floor_count(std::max(0.0, max_seconds) / kFrameSeconds + 1e-6));
  uint64_t frames = max_frames;
  bool needs_next_frame = m.has_pending_scene || !m.doomed.empty() || !m.graveyard.empty();
  if (!needs_next_frame) {
    // A behaviour that has not started yet starts on the next frame.
    for (auto& r : m.fresh)
      if (*r.alive && !r.b->started && r.may_start(m.root.get())) {
        needs_next_frame = true;
        break;
      }
  }
  if (needs_next_frame) {
    frames = 1;
  } else {
    const double next = std::min(m.scheduler.next_due(), m.tweens.next_stop());
    if (std::isfinite(next)) {
      const double ahead = (next - now) / kFrameSeconds;
      frames = std::min(ceil_count(ahead - 1e-6), max_frames);
    }
  }
  vc->advance_frames(frames);
  frame();
}

bool Engine::take_dirty() {
  Impl& m = *impl_;
  if (g_tree_changed) {
    g_tree_changed = false;
    m.dirty = true;
  }
  // The hash is taken even after a mark, so the next call compares with what
  // the window was told about last.
  const uint64_t drawn = DrawnSignature(m.root.get());
  const bool d = m.dirty || drawn != m.drawn;
  m.dirty = false;
  m.drawn = drawn;
  return d;
}

// ---- Input ----

namespace {

// Topmost first: children from the last, each before its parent. A node shut
// to the pointer (switched off, destroyed, or a group that takes no touches)
// hides its whole subtree. `outer` is the parent's map to the canvas, so each
// node's map is built once, as Node::contains builds it.
Node* hit(Node* n, Vec2 p, const detail::Affine& outer) {
  if (!n->blocks_pointer || !n->active_self() || n->destroyed()) return nullptr;
  if (n->child_count() == 0 && !n->raycast) return nullptr;  // nothing here takes a hit
  const detail::Affine world = outer.then_local(*n);
  for (size_t i = n->child_count(); i-- > 0;)
    if (Node* h = hit(n->child(i), p, world)) return h;
  if (!n->raycast) return nullptr;
  detail::Affine inv;
  if (!world.invert(inv)) return nullptr;
  const Vec2 l = inv.apply(p);
  return std::fabs(l.x) <= n->size.x * 0.5f && std::fabs(l.y) <= n->size.y * 0.5f ? n : nullptr;
}

// Sends an event to the node's behaviours, then up its parents, until one handles it.
template <class F>
Behaviour* bubble(Node* n, F&& send) {
  for (; n; n = n->parent()) {
    if (n->destroyed()) return nullptr;
    for (size_t i = 0; i < n->components().size(); ++i) {
      Behaviour* b = n->components()[i]->behaviour();
      if (b && b->alive() && b->enabled && n->active_in_hierarchy() && send(b)) return b;
    }
  }
  return nullptr;
}

Vec2 centre(const Node* n) {
  const Vec3 w = n->world_position();
  return {w.x, w.y};
}

}  // namespace

Node* Engine::hit_test(Vec2 p) {
  return hit(impl_->root.get(), p, detail::Affine{});
}

void Engine::pointer_down(Vec2 p, int id) {
  Impl& m = *impl_;
  if (m.pressed && id != m.press_id) return;
  m.dirty = true;
  Node* h = hit_test(p);
  m.pressed = true;
  m.press_id = id;
  m.press_pos = p;
  // Copies of one handle rather than new ones from the pointer: the same state for less.
  m.press_node = h;
  m.over_node = m.press_node;
  m.dragging = false;
  m.drag_taken = false;
  m.drag_handler = nullptr;
  if (!h) return;
  PointerEvent ev{p, now(), id};
  Weak<Node> target = m.press_node;
  bubble(h, [&](Behaviour* b) { return b->OnPointerEnter(ev); });
  if (target) bubble(h, [&](Behaviour* b) { return b->OnPointerDown(ev); });
}

void Engine::pointer_move(Vec2 p, int id) {
  Impl& m = *impl_;
  if (!m.pressed || id != m.press_id) return;
  m.dirty = true;
  PointerEvent ev{p, now(), id};
  Node* h = hit_test(p);
  if (h != m.over_node.get()) {
    m.over_node = h;
    if (h) bubble(h, [&](Behaviour* b) { return b->OnPointerEnter(ev); });
  }
  if (!m.dragging) {
    const float dx = p.x - m.press_pos.x, dy = p.y - m.press_pos.y;
    if (dx * dx + dy * dy <= kDragThreshold * kDragThreshold) return;
    m.dragging = true;
    if (Node* pn = m.press_node.get())
      m.drag_handler = bubble(pn, [&](Behaviour* b) { return b->OnBeginDrag(ev); });
    m.drag_taken = m.drag_handler.get() != nullptr;
  }
  if (Behaviour* b = m.drag_handler.get()) b->OnDrag(ev);
}

void Engine::pointer_up(Vec2 p, int id) {
  Impl& m = *impl_;
  if (!m.pressed || id != m.press_id) return;
  m.dirty = true;
  m.pressed = false;
  PointerEvent ev{p, now(), id};
  const bool was_drag = m.dragging && m.drag_taken;
  m.dragging = m.drag_taken = false;
  Weak<Behaviour> handler = std::move(m.drag_handler);
  m.drag_handler = nullptr;
  if (was_drag) {
    if (Behaviour* b = handler.get(); b && b->node()->active_in_hierarchy()) b->OnEndDrag(ev);
    return;
  }
  // A move that nothing took as a drag (a plain button) still clicks where it was pressed.
  Node* pressed = m.press_node.get();
  m.press_node = nullptr;
  Node* h = hit_test(p);
  if (!h || h != pressed) return;
  Weak<Node> target = h;
  bubble(h, [&](Behaviour* b) { return b->OnPointerClick(ev); });
  for (Node* n = target.get(); n; n = n->parent()) {
    if (n->destroyed()) break;
    if (Button* btn = n->get<Button>()) {
      if (btn->interactable) btn->click();
      break;
    }
  }
}

void Engine::back_key() {
  Impl& m = *impl_;
  m.dirty = true;
  // Topmost first: the reverse of drawing order.
  std::vector<Behaviour*> list;
  collect_active(m.root.get(), list);
  std::vector<Weak<Behaviour>> order(list.rbegin(), list.rend());
  for (auto& w : order) {
    Behaviour* b = w.get();
    if (b && runnable(b) && b->OnBackKey()) return;
  }
}

void Engine::tap(Node* n) {
  if (!n) return;
  const Vec2 c = centre(n);
  pointer_down(c);
  pointer_up(c);
}

void Engine::press(Node* n) {
  if (n) pointer_down(centre(n));
}

void Engine::release(Node* n) {
  if (n) pointer_up(centre(n));
}

void Engine::enter(Node* n) {
  if (!n) return;
  Impl& m = *impl_;
  if (m.pressed) {
    pointer_move(centre(n), m.press_id);
    return;
  }
  // No finger down (a script's lone "enter"): the pointer arrives over the node all the same.
  m.dirty = true;
  const Vec2 c = centre(n);
  if (Node* h = hit_test(c)) {
    PointerEvent ev{c, now(), 0};
    bubble(h, [&](Behaviour* b) { return b->OnPointerEnter(ev); });
  }
}

void Engine::drag(Node* n) {
  if (!n) return;
  const Vec2 c = centre(n);
  const Vec2 far{c.x, c.y + kSwipeDistance};
  // A flick: one move, well past the drag threshold.
  pointer_down(c);
  pointer_move(far);
  pointer_up(far);
}

}  // namespace eng
