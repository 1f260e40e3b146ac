// Pictures: a Bitmap is RGBA8 pixels, row-major, top row first; a Sprite is a
// named picture shared by every image that shows it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

struct Sprite {
  std::string name;
  std::shared_ptr<const Bitmap> bitmap;  // may be null headless: only the name matters there
  uint64_t id = 0;                       // unique per sprite, for renderer caches
  static std::shared_ptr<Sprite> make(std::string name, std::shared_ptr<const Bitmap> bitmap);
};

using SpritePtr = std::shared_ptr<Sprite>;

// Resource folders ("Cards/", "Avatar/", "MagicBox/"): pictures registered at
// start-up by the front end (generated art) and read back by folder.
class Resources {
 public:
  static void add(const std::string& folder, SpritePtr sprite);
  // Every picture of the folder, sorted by name so a seed replays the same run.
  static std::vector<SpritePtr> load_all(const std::string& folder);
  static SpritePtr find(const std::string& folder, const std::string& name);
  static void clear();
};

}  // namespace eng
