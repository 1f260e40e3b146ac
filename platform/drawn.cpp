// The hash of what a tree draws; see drawn.h.
#include "platform/drawn.h"

#include "platform/components.h"
#include "platform/node.h"

namespace eng {

// Feeds the hasher in component order. Sprites and bitmaps count by address, not by content, so
// swapping in an identical picture still changes the hash.
void HashDrawnComponents(const Node* n, DrawnHasher& h, DrawnApart* apart, bool pixels) {
  for (auto& c : n->components()) {
    if (c->behaviour()) continue;  // controllers draw nothing themselves
    if (auto* img = dynamic_cast<const ImageView*>(c.get())) {
      h.put(img->sprite.get());
      if (pixels && img->sprite) h.put(img->sprite->bitmap.get());
      // This tint is handed back instead of hashed, so the caller can tell a frame that differs
      // only by it.
      if (apart && img == apart->img) {
        apart->found = true;
        apart->tint = img->tint;
      } else {
        h.put(img->tint);
      }
      h.put(img->fill_amount);
      h.put(img->fill_vertical);
    } else if (auto* t = dynamic_cast<const Text*>(c.get())) {
      // Hashes the characters; put() would take the bytes of the string object itself.
      h.add(t->text.data(), t->text.size());
      h.put(t->color);
      h.put(t->font_size);
      h.put(t->bold);
      h.put(t->align);
    } else if (auto* pe = dynamic_cast<const ParticleEmitter*>(c.get())) {
      h.put(pe->emitted);
      h.put(pe->plays);
    }
  }
}

namespace {

void HashNode(const Node* n, DrawnHasher& h, DrawnApart* apart, bool pixels) {
  if (!n->active_self() || n->destroyed()) return;
  h.put(n);
  h.put(n->local_position);
  h.put(n->local_scale);
  h.put(n->rotation_z);
  h.put(n->size);
  h.put(n->opacity);
  // Nothing in a hidden subtree draws: its own values are enough.
  if (n->opacity <= 0.002f || n->local_scale.x == 0 || n->local_scale.y == 0) return;
  HashDrawnComponents(n, h, apart, pixels);
  // Switched-off children are counted too, though they add nothing else. Children follow in index
  // order, so reordering siblings changes the hash.
  h.put(n->child_count());
  for (size_t i = 0; i < n->child_count(); ++i) HashNode(n->child(i), h, apart, pixels);
}

}  // namespace

// A null root gives the hasher's starting value. apart->found is only ever set to true here, so
// pass a fresh DrawnApart for each walk.
uint64_t DrawnSignature(const Node* root, DrawnApart* apart, bool pixels) {
  DrawnHasher h;
  if (root) HashNode(root, h, apart, pixels);
  return h.h;
}

}  // namespace eng
