// The node tree: ownership, paths, transforms (2D affine per node, z added
// up the chain), activity with OnEnable/OnDisable, and deferred destruction.
#include "platform/node.h"

#include <algorithm>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/files.h"
#include "platform/scheduler.h"
#include "platform/tween.h"

namespace eng {

namespace {

using detail::Affine;

// Recurses to the root first, then applies each node's local transform on the way back down.
// Nothing is cached, so each call costs the depth of the tree.
Affine world_of(const Node* n) {
  if (!n) return {};
  return world_of(n->parent()).then_local(*n);
}

// Plain sum of local z up the chain: a parent at z 2 and a child at z 3 give 5, whatever the
// parent's scale.
float world_z(const Node* n) {
  float z = 0;
  for (; n; n = n->parent()) z += n->local_position.z;
  return z;
}

float world_rotation(const Node* n) {
  float r = 0;
  for (; n; n = n->parent()) r += n->rotation_z;
  return r;
}

// Sends OnEnable/OnDisable so every behaviour's enable_sent matches whether
// its node is now active in the hierarchy. Re-reads the state at each node so
// a callback that toggles activity mid-walk leaves things consistent.
void sync_enabled(Node* n) {
  const bool on = n->active_in_hierarchy();
  for (size_t i = 0; i < n->components().size(); ++i) {
    Behaviour* b = n->components()[i]->behaviour();
    if (!b || !b->alive()) continue;
    if (on && b->awoken && b->enabled && !b->enable_sent) {
      // The flag changes before the callback, so a nested sync started from inside OnEnable or
      // OnDisable does not send the same call twice.
      b->enable_sent = true;
      b->OnEnable();
    } else if (!on && b->enable_sent) {
      b->enable_sent = false;
      b->OnDisable();
    }
  }
  // A child switched off by its own flag was inactive before and still is, so its whole subtree
  // can be skipped.
  for (size_t i = 0; i < n->child_count(); ++i) {
    Node* c = n->child(i);
    if (c->active_self() && !c->destroyed()) sync_enabled(c);
  }
}

// Pre-order, each node before its children; mark_destroyed relies on this for its parents-first
// callbacks.
void collect_subtree(Node* n, std::vector<Node*>& out) {
  out.push_back(n);
  for (size_t i = 0; i < n->child_count(); ++i) collect_subtree(n->child(i), out);
}

}  // namespace

Component::~Component() {
  mark_dead();
}

Node::Node(std::string name) : name_(std::move(name)) {
  detail::note_tree_changed();
}

// A node freed without destroy() gets the full teardown here. That marks the whole subtree, so the
// children's own destructors then take the other branch.
Node::~Node() {
  if (!destroyed_) {
    mark_destroyed();
  } else {
    // Behaviours attached after destroy() (an OnDestroy adding one) still get their OnDestroy.
    Scheduler* sched = detail::engine_scheduler();
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      // Components that mark_destroyed already handled are dead and must not get OnDestroy a
      // second time.
      if (!c->alive()) continue;
      if (Behaviour* b = c->behaviour()) {
        if (b->awoken) b->OnDestroy();
        if (sched) sched->forget(b);
      }
      c->mark_dead();
    }
  }
  detail::node_freed(this);
  // Children first: their components may point at ours.
  children_.clear();
  components_.clear();
  detail::note_tree_changed();
}

// The returned pointer is not owning, and it stays valid when children_ grows because the vector
// holds pointers to nodes. No activity sync is needed, as a new node has no components.
Node* Node::create_child(std::string name) {
  children_.push_back(std::make_unique<Node>(std::move(name)));
  Node* c = children_.back().get();
  c->parent_ = this;
  return c;
}

Node* Node::add_child(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  // Read before parent_ is set, while the child's state still depends on its old position. An
  // active child put under an inactive parent goes from true to false, and its enabled behaviours
  // get OnDisable.
  const bool was = child->active_in_hierarchy();
  Node* c = child.get();
  c->parent_ = this;
  children_.push_back(std::move(child));
  detail::note_tree_changed();
  c->on_hierarchy_active_changed(was);
  return c;
}

// Ownership passes to the caller, so dropping the result frees the subtree. Null when the node is
// not a direct child of this one.
std::unique_ptr<Node> Node::detach_child(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  // A destroyed child (the usual case: freeing it) has no activity left to sync.
  const bool was = !child->destroyed_ && child->active_in_hierarchy();
  // Taken out of the slot before the erase, which would otherwise delete the node.
  std::unique_ptr<Node> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  detail::note_tree_changed();
  if (!out->destroyed_) out->on_hierarchy_active_changed(was);
  return out;
}

void Node::set_parent(Node* new_parent, bool keep_world) {
  // Null means the root of this node's own tree, so the node never ends up without an owner.
  if (!new_parent) new_parent = root();
  if (new_parent == parent_ || new_parent == this) return;
  // Walks up from the new parent; meeting this node on the way means the move would make the
  // subtree own itself.
  for (Node* p = new_parent; p; p = p->parent_)
    if (p == this) {
      log::warn("set_parent: " + path() + " cannot move under its own child " + new_parent->path());
      return;
    }
  if (!parent_) {
    log::warn("set_parent: " + name_ + " has no parent that owns it; not moved");
    return;
  }
  // The world values and the activity must be read before the move, since all of them depend on
  // the old parent chain.
  const Vec3 wp = world_position();
  const Vec3 ws = world_scale();
  const float wr = world_rotation(this);
  const bool was = active_in_hierarchy();

  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  sib.erase(it);
  parent_ = new_parent;
  new_parent->children_.push_back(std::move(self));

  if (keep_world) {
    const Vec3 ps = new_parent->world_scale();
    // Per axis: a world scale of 2 under a parent of world scale 4 becomes 0.5. A parent axis of
    // zero cannot be divided by, so the world value is kept as the local one.
    local_scale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z};
    rotation_z = wr - world_rotation(new_parent);
    set_world_position(wp);
  }
  detail::note_tree_changed();
  on_hierarchy_active_changed(was);
}

int Node::sibling_index() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

// The index is the final place, counted after the node is taken out, and is clamped to the valid
// range. With A B C D, moving A to 2 leaves B C D, then gives B C A D.
void Node::set_sibling_index(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  const int from = sibling_index();
  const int to = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (from == to) return;
  std::unique_ptr<Node> self = std::move(sib[from]);
  sib.erase(sib.begin() + from);
  sib.insert(sib.begin() + to, std::move(self));
  detail::note_tree_changed();
}

void Node::set_as_last_sibling() {
  if (parent_) set_sibling_index(static_cast<int>(parent_->children_.size()) - 1);
}

Node* Node::find(std::string_view path) const {
  const Node* at = this;
  if (!path.empty() && path.front() == '/') {
    at = const_cast<Node*>(this)->root();
    path.remove_prefix(1);
    if (path.empty()) return const_cast<Node*>(at);
    // "/Root/Scene/..." names the root itself first; "/Scene/..." starts below it.
    const std::string_view first = path.substr(0, path.find('/'));
    // For "/A/B" on a root named A, "A" is dropped, then the slash, leaving "B". A child sharing
    // the root's name must therefore be written with both, as "/A/A".
    if (first == at->name_) {
      path.remove_prefix(first.size());
      if (path.empty()) return const_cast<Node*>(at);
      path.remove_prefix(1);
    }
  }
  if (path.empty()) return const_cast<Node*>(at);
  // Every part names a child: a doubled or trailing slash finds nothing.
  while (at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (part.empty()) return nullptr;
    const Node* next = nullptr;
    // Destroyed children stay in the list until they are freed, so they are skipped here and a
    // live namesake can be found.
    for (auto& c : at->children_)
      if (!c->destroyed_ && c->name_ == part) {
        next = c.get();
        break;
      }
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(at);
}

std::string Node::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

// The node's own origin is mapped through its parent's chain, so its own scale and rotation do not
// affect the result.
Vec3 Node::world_position() const {
  const Vec2 p = world_of(parent_).apply({local_position.x, local_position.y});
  return {p.x, p.y, world_z(this)};
}

void Node::set_world_position(Vec3 p) {
  if (!parent_) {
    local_position = p;
    return;
  }
  Affine inv;
  if (!world_of(parent_).invert(inv)) return;  // a parent scaled to zero: no position maps here
  const Vec2 l = inv.apply({p.x, p.y});
  // Inverse of world_position: x and y go through the parent's inverse, while z only subtracts, so
  // world z 5 under a parent at 3 is stored as 2.
  local_position = {l.x, l.y, p.z - world_z(parent_)};
}

// Multiplies axis by axis and ignores rotation between the levels.
Vec3 Node::world_scale() const {
  Vec3 s = local_scale;
  for (const Node* n = parent_; n; n = n->parent_) {
    s.x *= n->local_scale.x;
    s.y *= n->local_scale.y;
    s.z *= n->local_scale.z;
  }
  return s;
}

Vec2 Node::to_local(Vec2 canvas_point) const {
  Affine inv;
  // Infinity fails both comparisons in contains(), so a node that is scaled to nothing is never
  // hit.
  if (!world_of(this).invert(inv)) return {INFINITY, INFINITY};
  return inv.apply(canvas_point);
}

bool Node::contains(Vec2 canvas_point) const {
  const Vec2 l = to_local(canvas_point);
  // Tested in local units, so scale and rotation are already accounted for. Edges count as inside:
  // a size of 100 covers -50 to 50.
  return std::fabs(l.x) <= size.x * 0.5f && std::fabs(l.y) <= size.y * 0.5f;
}

void Node::set_active(bool on) {
  if (active_ == on) return;
  const bool was = active_in_hierarchy();
  active_ = on;
  detail::note_tree_changed();
  on_hierarchy_active_changed(was);
}

bool Node::active_in_hierarchy() const {
  // One inactive or destroyed ancestor is enough to make the node inactive.
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_ || n->destroyed_) return false;
  return true;
}

float Node::effective_opacity() const {
  float o = 1;
  // Two nested groups at 0.5 give 0.25; the product is not clamped.
  for (const Node* n = this; n; n = n->parent_) o *= n->opacity;
  return o;
}

bool Node::takes_pointer_in_hierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->blocks_pointer) return false;
  return true;
}

void Node::attach(std::unique_ptr<Component> c) {
  if (!c) return;
  // The node link and the ownership are in place before the engine hears of the behaviour, so code
  // run from there can already use node() and find the component.
  c->node_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (Behaviour* b = raw->behaviour()) Engine::get().behaviour_attached(b);
}

void Node::on_hierarchy_active_changed(bool was_active) {
  // Toggling a node under an inactive parent changes nothing in effect, so no callbacks are sent.
  if (active_in_hierarchy() == was_active) return;
  sync_enabled(this);
}

void Node::destroy() {
  // A repeated call returns here, so the node is queued for freeing only once.
  if (destroyed_) return;
  mark_destroyed();
  detail::defer_free(this);
}

void Node::mark_destroyed() {
  if (destroyed_) return;
  std::vector<Node*> nodes;
  collect_subtree(this, nodes);
  // The whole subtree is flagged before the first callback, so callbacks see each of these nodes
  // as inactive and find() no longer returns them.
  for (Node* n : nodes) n->destroyed_ = true;
  detail::note_tree_changed();

  // OnDisable of everything that was enabled, then OnDestroy, parents first.
  // Indexes, not iterators: a callback may add components or children.
  for (Node* n : nodes)
    for (size_t i = 0; i < n->components_.size(); ++i)
      if (Behaviour* b = n->components_[i]->behaviour(); b && b->enable_sent) {
        b->enable_sent = false;
        b->OnDisable();
      }
  for (Node* n : nodes)
    for (size_t i = 0; i < n->components_.size(); ++i)
      if (Behaviour* b = n->components_[i]->behaviour(); b && b->awoken) b->OnDestroy();

  // Only now drop what they own: OnDisable/OnDestroy may have scheduled more.
  Scheduler* sched = detail::engine_scheduler();
  Tweens* tw = detail::engine_tweens();
  // Weak references stay valid throughout the callbacks above and turn null only in this pass.
  for (Node* n : nodes) {
    for (auto& c : n->components_) {
      if (Behaviour* b = c->behaviour(); b && sched) sched->forget(b);
      c->mark_dead();
    }
    if (tw) tw->stop(n);
    // A token first requested after this point starts out false, so a late weak reference also
    // reads null.
    n->gone_ = true;
    if (n->alive_) *n->alive_ = false;
  }
}

}  // namespace eng
