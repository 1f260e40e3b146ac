// The hooks a front end lends a headless run; see HeadlessHooks.h.
#include "game/HeadlessHooks.h"

#include <utility>

namespace eng {
namespace {
HeadlessHooks& HooksStore() {
  static HeadlessHooks hooks;
  return hooks;
}
}  // namespace

void set_headless_hooks(HeadlessHooks hooks) {
  HooksStore() = std::move(hooks);
}
const HeadlessHooks& headless_hooks() {
  return HooksStore();
}

}  // namespace eng
