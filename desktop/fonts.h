// Fonts: DejaVu Sans (regular and bold) at Debian's path, else found through
// fontconfig, checked for the family and for the four suit glyphs;
// and a small cache of opened SDL_ttf fonts by pixel size.
#pragma once
#include <list>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace eng::desktop {

inline constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FontChoice {
  std::string file;
  bool from_fontconfig = false;  // false: the fallback path
};

// The file fontconfig matches for family (bold or not) when its family is the
// one asked for and it has the glyphs ♠♥♦♣; otherwise fallback.
FontChoice FindFont(const std::string& family, bool bold, const std::string& fallback);

// The file is DejaVu Sans, regular ("Book") or bold, with the glyphs ♠♥♦♣.
bool IsGameFontFile(const std::string& file, bool bold);

// Regular and bold DejaVu Sans, looked up once per run: Debian's files when
// IsGameFontFile() accepts them, else through fontconfig.
const FontChoice& GameFont(bool bold);

// Opened fonts by (bold, pixel size); the least recently used are closed
// beyond a few dozen. Needs TTF_Init (done by the constructor).
class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  bool ok() const { return ok_; }
  // Null when the font file cannot be opened (logged once).
  TTF_Font* get(int pixel_size, bool bold);

 private:
  struct Entry {
    int size;
    bool bold;
    TTF_Font* font;
  };
  std::list<Entry> fonts_;  // most recent first
  bool ok_ = false;
  bool warned_ = false;
};

// The run's one cache, shared by the art and every renderer (main thread only).
FontCache& SharedFonts();

}  // namespace eng::desktop
