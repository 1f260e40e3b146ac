// The application's background and foreground: Engine::set_paused.
#include <vector>

#include "platform/engine.h"
#include "platform/files.h"

namespace eng {
namespace {

void collect(Node* n, std::vector<Weak<Behaviour>>& out) {
  if (!n->active_self() || n->destroyed()) return;
  for (auto& c : n->components())
    if (Behaviour* b = c->behaviour(); b && b->enabled) out.emplace_back(b);
  for (size_t i = 0; i < n->child_count(); ++i) collect(n->child(i), out);
}

}  // namespace

void Engine::set_paused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  log::info(paused ? "app: in the background" : "app: back in the foreground");
  // Listed first: a handler may destroy or create behaviours.
  std::vector<Weak<Behaviour>> told;
  if (Node* r = root()) collect(r, told);
  for (auto& w : told) {
    Behaviour* b = w.get();
    if (b && b->enabled && b->node()->active_in_hierarchy()) b->OnApplicationPause(paused);
  }
}

}  // namespace eng
