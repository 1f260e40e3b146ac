// Sprites and the resource folders the front end fills at start-up.
#include "platform/sprite.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace eng {

// Creates sprites with distinct ids and keeps them in one static map from folder to a vector
// sorted by name. add and find binary-search that vector with the same comparison, so a sprite's
// name must not change once it is added. The map has no lock; only the id counter is atomic.
std::shared_ptr<Sprite> Sprite::make(std::string name, std::shared_ptr<const Bitmap> bitmap) {
  static std::atomic<uint64_t> next{1};
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->bitmap = std::move(bitmap);
  // Counting starts at 1, so no made sprite shares the default id 0. Relaxed order is enough, as
  // only uniqueness matters.
  s->id = next.fetch_add(1, std::memory_order_relaxed);
  return s;
}

namespace {
// folder -> sprites sorted by name (one per name).
std::map<std::string, std::vector<SpritePtr>>& folders() {
  static std::map<std::string, std::vector<SpritePtr>> f;
  return f;
}
}  // namespace

void Resources::add(const std::string& folder, SpritePtr sprite) {
  if (!sprite) return;
  auto& v = folders()[folder];
  auto it = std::lower_bound(v.begin(), v.end(), sprite->name,
                             [](const SpritePtr& s, const std::string& n) { return s->name < n; });
  // With "a" and "c" stored, "b" lands before "c", while a second "c" takes the old one's place.
  if (it != v.end() && (*it)->name == sprite->name)
    *it = std::move(sprite);  // a redraw replaces it
  else
    v.insert(it, std::move(sprite));
}

std::vector<SpritePtr> Resources::load_all(const std::string& folder) {
  // find rather than [], so asking for an unknown folder does not create it.
  auto it = folders().find(folder);
  return it == folders().end() ? std::vector<SpritePtr>{} : it->second;
}

SpritePtr Resources::find(const std::string& folder, const std::string& name) {
  auto it = folders().find(folder);
  if (it == folders().end()) return nullptr;
  auto& v = it->second;
  auto f = std::lower_bound(v.begin(), v.end(), name,
                            [](const SpritePtr& s, const std::string& n) { return s->name < n; });
  // lower_bound gives the first name not less than the one sought, so equality still has to be
  // checked.
  return f != v.end() && (*f)->name == name ? *f : nullptr;
}

void Resources::clear() {
  folders().clear();
}

}  // namespace eng
