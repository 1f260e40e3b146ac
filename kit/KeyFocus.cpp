// Finding the key focus a screen declared; see KeyFocus.h.
#include "kit/KeyFocus.h"

#include "platform/engine.h"

namespace kit {
namespace {

void Last(eng::Node* n, KeyFocus*& found) {
  if (!n->active_self() || n->destroyed()) return;
  if (auto* f = n->get<KeyFocus>()) found = f;
  for (size_t i = 0; i < n->child_count(); ++i) Last(n->child(i), found);
}

}  // namespace

KeyFocus* ActiveKeyFocus() {
  KeyFocus* found = nullptr;
  if (eng::Node* scene = eng::Engine::get().scene()) Last(scene, found);
  return found;
}

}  // namespace kit
