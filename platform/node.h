// The retained scene graph. A Node owns its children (drawing order = child
// order, later children on top) and its components. Positions are local, in
// canvas units, y up; the canvas origin is the middle of the screen.
//
// Destroying a node is deferred: destroy() deactivates the subtree at once,
// calls OnDisable/OnDestroy of its behaviours, cancels everything they
// scheduled and ends the tweens of every node in it; the memory goes at the
// end of the frame, so a callback that destroys its own node stays safe.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/types.h"

namespace eng {

class Node;
class Behaviour;

// Liveness token shared with weak references; cleared when the object dies.
using AliveToken = std::shared_ptr<bool>;

class Component {
 public:
  virtual ~Component();
  Node* node() const { return node_; }
  bool alive() const { return alive_flag_; }
  // Made on the first request: most components (a card view's picture,
  // animator, button, sound) are never watched by a weak reference.
  const AliveToken& alive_token() const {
    if (!alive_) {
      alive_ = std::make_shared<bool>(alive_flag_);
    }
    return alive_;
  }
  // This component as a behaviour, or null.
  Behaviour* behaviour() const { return behaviour_; }

 protected:
  Behaviour* behaviour_ = nullptr;  // set by Behaviour's constructor

 private:
  friend class Node;
  void mark_dead() {
    alive_flag_ = false;
    if (alive_) *alive_ = false;
  }
  Node* node_ = nullptr;
  bool alive_flag_ = true;
  mutable AliveToken alive_;
};

// A pointer that reads as null once its object is destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* p) : p_(p) {  // NOLINT
    if (p) alive_ = p->alive_token();  // straight from the reference, no shared copy
  }
  T* get() const { return (p_ && !alive_.expired() && *alive_.lock()) ? p_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* p_ = nullptr;
  std::weak_ptr<bool> alive_;
};

// A screen template (prefab): builds its node tree under parent and returns its root.
using Prefab = std::function<Node*(Node* parent)>;

class Node {
 public:
  using Children = std::vector<std::unique_ptr<Node>>;
  using Components = std::vector<std::unique_ptr<Component>>;
  explicit Node(std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void set_name(const std::string& name) { name_ = name; }
  Node* parent() const { return parent_; }
  const Children& children() const { return children_; }
  Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  size_t child_count() const { return children_.size(); }

  // Adds a new empty child at the end (on top).
  Node* create_child(std::string name);
  Node* add_child(std::unique_ptr<Node> child);
  // Moves this node under new_parent; keep_world keeps its place on screen.
  void set_parent(Node* new_parent, bool keep_world = true);
  int sibling_index() const;
  void set_sibling_index(int index);
  void set_as_last_sibling();

  // The one path lookup (scripts and tests use it too): "A/B/C" relative to
  // this node, each part the first live child of that name; "" is this node.
  // A leading "/" starts from the root ("/" alone is the root), whose own
  // name may come first. An empty part (a doubled or trailing slash) finds nothing.
  Node* find(std::string_view path) const;
  // Path from the root, names joined with "/" (the root's own name first).
  std::string path() const;
  Node* root();

  // Transform, local to the parent.
  Vec3 local_position;
  Vec3 local_scale{1, 1, 1};
  float rotation_z = 0;  // degrees, counter-clockwise
  Vec2 size{100, 100};   // for layout and hit testing, centred on the position
  Vec3 world_position() const;
  void set_world_position(Vec3 p);
  Vec3 world_scale() const;
  // Canvas point -> local point of this node (inverse of the whole chain).
  Vec2 to_local(Vec2 canvas_point) const;
  bool contains(Vec2 canvas_point) const;

  // Activity: the node's own flag and whether it and all its ancestors are on.
  void set_active(bool on);
  bool active_self() const { return active_; }
  bool active_in_hierarchy() const;

  // Opacity group: a node with group() is a fading group (own opacity) whose
  // effective opacity multiplies down the tree.
  float opacity = 1;          // own opacity, 0..1
  bool blocks_pointer = true; // false: this group and its subtree take no touches
  bool raycast = false;       // this node can be hit by the pointer
  float effective_opacity() const;
  bool takes_pointer_in_hierarchy() const;

  // Components, including behaviours. add<T>() constructs T and attaches it;
  // for behaviours Awake runs at once, OnEnable if active, Start before their
  // first update.
  template <class T, class... Args>
  T* add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_) {
      Component* raw = c.get();
      // The usual case, without a cast: the very type's own type_info (comparing
      // the objects would compare names for every other type; the cast below
      // still finds T should a type have two type_infos).
      if (&typeid(*raw) == &typeid(T)) return static_cast<T*>(raw);
      // A behaviour type is looked for among behaviours only.
      if constexpr (std::is_base_of_v<Behaviour, T>)
        if (!raw->behaviour()) continue;
      if (auto* t = dynamic_cast<T*>(raw)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* get_in_children() const {
    if (auto* t = get<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->get_in_children<T>()) return t;
    return nullptr;
  }
  const Components& components() const { return components_; }
  // Room for n parts, for a node built with a known set of them.
  void reserve_components(size_t n) { components_.reserve(n); }

  // Deferred destruction, see the file comment.
  void destroy();
  bool destroyed() const { return destroyed_; }
  // Made on the first request, as for components: most nodes are never watched.
  const AliveToken& alive_token() const {
    if (!alive_) {
      alive_ = std::make_shared<bool>(!gone_);
    }
    return alive_;
  }

  // Engine internals.
  void attach(std::unique_ptr<Component> c);
  std::unique_ptr<Node> detach_child(Node* child);
  void on_hierarchy_active_changed(bool was_active);
  void mark_destroyed();

 private:
  std::string name_;
  Node* parent_ = nullptr;
  Children children_;
  Components components_;
  bool active_ = true;
  bool destroyed_ = false;
  bool gone_ = false;  // past mark_destroyed's callbacks: its references read null
  mutable AliveToken alive_;
};

}  // namespace eng
