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
// A new token reading true. Nodes and components come and go by the hundred on
// a table, so the tokens' memory is reused (per thread) rather than freed.
AliveToken make_alive_token();

namespace detail {
// Under AddressSanitizer every block goes straight to the heap and nothing
// freed is kept for reuse, so a node or component used after it is freed is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooling = false;
#else
inline constexpr bool kPooling = true;
#endif
#else
inline constexpr bool kPooling = true;
#endif

// Small blocks for nodes and components, reused per thread: a table makes and
// frees hundreds of card views, each a node and five components.
void* small_alloc(size_t bytes);
void small_free(void* p, size_t bytes) noexcept;

// The same blocks for the child and component lists every node keeps.
template <class T>
struct SmallAllocator {
  using value_type = T;
  SmallAllocator() = default;
  template <class U>
  SmallAllocator(const SmallAllocator<U>&) noexcept {}  // NOLINT
  T* allocate(size_t n) { return static_cast<T*>(small_alloc(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { small_free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SmallAllocator<U>&) const noexcept {
    return true;
  }
};
}  // namespace detail

class Component {
 public:
  virtual ~Component();
  static void* operator new(size_t bytes) { return detail::small_alloc(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept { detail::small_free(p, bytes); }
  Node* node() const { return node_; }
  bool alive() const { return alive_flag_; }
  // Made on the first request: most components (a card view's picture,
  // animator, button, sound) are never watched by a weak reference.
  const AliveToken& alive_token() const {
    if (!alive_) {
      alive_ = make_alive_token();
      *alive_ = alive_flag_;
    }
    return alive_;
  }
  virtual Behaviour* as_behaviour() { return nullptr; }
  // The same answer without a virtual call: the engine asks it of every
  // component it walks past.
  Behaviour* behaviour() const { return behaviour_; }

 protected:
  // Assigning a new one (*c = T{}) resets a kept component to a new one's
  // state; its node and its liveness stay its own.
  Component& operator=(const Component&) { return *this; }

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
  using Children = std::vector<std::unique_ptr<Node>, detail::SmallAllocator<std::unique_ptr<Node>>>;
  using Components = std::vector<std::unique_ptr<Component>, detail::SmallAllocator<std::unique_ptr<Component>>>;
  explicit Node(std::string name);
  ~Node();
  static void* operator new(size_t bytes) { return detail::small_alloc(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept { detail::small_free(p, bytes); }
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
  // A kept node (see Keeper) back at the end of this node's children as
  // create_child would make it: new liveness, so weak references to its last
  // life stay gone, and a new node's transform, flags and name. Its components
  // stay dead until renew() resets each one.
  Node* reuse_child(std::unique_ptr<Node> kept, const std::string& name);
  // Brings component c of this node back to life once reset(*c) has given it
  // a new one's state (for a behaviour, all but the engine's bookkeeping,
  // which starts over here); a behaviour is attached again (Awake, OnEnable,
  // Start), as add<T>() would.
  template <class T, class Reset>
  T* renew(T* c, Reset&& reset) {
    reset(*c);
    Component* part = c;
    part->alive_flag_ = true;
    part->alive_.reset();  // made anew on request; the old one stays false
    if (Behaviour* b = part->behaviour()) reattach(b);
    return c;
  }
  // Moves this node under new_parent; keep_world keeps its place on screen.
  void set_parent(Node* new_parent, bool keep_world = true);
  int sibling_index() const;
  void set_sibling_index(int index);
  void set_as_last_sibling();

  // "A/B/C" relative to this node; a leading "/" starts from the root.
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

  // Where the engine hands a destroyed node, out of the tree and parent-less,
  // instead of freeing it at the end of the frame (a pool of card views). The
  // keeper may free it all the same.
  using Keeper = void (*)(std::unique_ptr<Node> gone);
  Keeper keeper = nullptr;

  // Deferred destruction, see the file comment.
  void destroy();
  bool destroyed() const { return destroyed_; }
  // Made on the first request, as for components: most nodes are never watched.
  const AliveToken& alive_token() const {
    if (!alive_) {
      alive_ = make_alive_token();
      *alive_ = !gone_;
    }
    return alive_;
  }

  // Engine internals.
  void attach(std::unique_ptr<Component> c);
  std::unique_ptr<Node> detach_child(Node* child);
  void on_hierarchy_active_changed(bool was_active);
  void mark_destroyed();

 private:
  void reattach(Behaviour* b);
  // The one behaviour among the components, or null (none, or several).
  Behaviour* single_behaviour() const;

  // reuse_child() sets these as a new node has them.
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
