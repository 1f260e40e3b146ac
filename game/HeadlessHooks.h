// What a front end can lend a headless run. The desktop front end installs
// these when SDL's offscreen driver can start: drawing the current frame into
// a PNG (the script line `screenshot FILE.png`) and its full generated art in
// place of the tiny headless pictures. Without them a headless run still
// works: screenshots are skipped with a log line. They live here, apart from
// both, so neither front end includes the other.
#pragma once
#include <functional>
#include <string>

namespace eng {

struct HeadlessHooks {
  // Draws the current frame off-screen into file; false (and *error) when it could not.
  std::function<bool(const std::string& file, std::string* error)> screenshot;
  // Registers the full art in Resources; false: the headless art is used instead.
  std::function<bool()> register_art;
};

void set_headless_hooks(HeadlessHooks hooks);
const HeadlessHooks& headless_hooks();

}  // namespace eng
