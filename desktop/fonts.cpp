// Font discovery and the opened-font cache; see fonts.h.
#include "desktop/fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/files.h"

namespace eng::desktop {
namespace {

// Every open face holds its own FreeType caches (a few hundred kB), so only a
// few are kept; the rest change size in place.
constexpr size_t kMaxOpenFonts = 4;
constexpr FcChar32 kSuits[] = {0x2660, 0x2665, 0x2666, 0x2663};  // ♠ ♥ ♦ ♣

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 0x7F in a UTF-8 name.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

FontChoice FindFont(const std::string& family, bool bold, const std::string& fallback) {
  // Starts as the fallback, so each early return below hands back a usable path with
  // from_fontconfig false.
  FontChoice choice{fallback, false};
  if (!FcInit()) {
    log::warn("fonts: fontconfig did not start; using " + fallback);
    return choice;
  }
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  // FcFontMatch expects both substitutions first: the configuration's own rules, then defaults for
  // whatever the pattern leaves unset.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) {
    log::warn("fonts: no match for " + family + "; using " + fallback);
    return choice;
  }
  FcChar8* fam = nullptr;
  FcChar8* file = nullptr;
  FcCharSet* chars = nullptr;
  // fontconfig answers with the nearest font it has, even when the family is not installed, so the
  // name must be compared. fam, file and chars point into match and are good only until it is
  // destroyed below.
  bool family_ok = FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
                   Lower(reinterpret_cast<const char*>(fam)) == Lower(family);
  bool has_file = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  bool glyphs_ok = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch;
  // The && stops before FcCharSetHasChar when no character set was found, so chars is not used
  // while null.
  for (FcChar32 c : kSuits) glyphs_ok = glyphs_ok && FcCharSetHasChar(chars, c);
  if (family_ok && has_file && glyphs_ok) {
    choice = {reinterpret_cast<const char*>(file), true};
  } else {
    log::warn("fonts: fontconfig's match for " + family + " is " +
              (fam ? reinterpret_cast<const char*>(fam) : std::string("nothing")) +
              (glyphs_ok ? "" : " without the suit glyphs") + "; using " + fallback);
  }
  FcPatternDestroy(match);
  return choice;
}

bool IsGameFontFile(const std::string& file, bool bold) {
  // The size 12 does not matter here, since only the names and the glyph table are read. A missing
  // file gives null and counts as not the game font.
  TTF_Font* f = (TTF_WasInit() || TTF_Init() == 0) ? TTF_OpenFont(file.c_str(), 12) : nullptr;
  if (!f) return false;
  const char* family = TTF_FontFaceFamilyName(f);
  const char* style = TTF_FontFaceStyleName(f);
  bool ok = family && style && Lower(family) == "dejavu sans" && Lower(style) == (bold ? "bold" : "book");
  for (FcChar32 c : kSuits) ok = ok && TTF_GlyphIsProvided32(f, c);
  TTF_CloseFont(f);
  return ok;
}

const FontChoice& GameFont(bool bold) {
  // Debian's own files first: when they are the faces asked for, fontconfig
  // (which reads some fifty configuration files to start) is not needed.
  auto choose = [](bool b, const char* debian) {
    // Both branches lead back to the Debian path: FindFont gets it as its fallback, so the file
    // name is never empty.
    return IsGameFontFile(debian, b) ? FontChoice{debian, false} : FindFont("DejaVu Sans", b, debian);
  };
  // The order of these two statics matters: heavy's initializer reads regular. The first call
  // settles both, whichever weight it asks for, so fontconfig is not needed again after FcFini.
  static const FontChoice regular = choose(false, kFallbackRegular);
  static const FontChoice heavy = [&] {
    FontChoice c = choose(true, kFallbackBold);
    if (regular.from_fontconfig || c.from_fontconfig)
      FcFini();  // both files are known: fontconfig's tables (a megabyte or two) can go
    return c;
  }();
  return bold ? heavy : regular;
}

FontCache& SharedFonts() {
  static FontCache cache;
  return cache;
}

FontCache::FontCache() {
  ok_ = TTF_WasInit() || TTF_Init() == 0;
  if (!ok_) log::error(std::string("fonts: SDL_ttf did not start: ") + TTF_GetError());
}

FontCache::~FontCache() {
  for (auto& e : fonts_) TTF_CloseFont(e.font);
}

TTF_Font* FontCache::get(int pixel_size, bool bold) {
  if (!ok_) return nullptr;
  // Clamped before the lookup, so requests for 400 and 1000 share one entry instead of opening two
  // faces.
  pixel_size = std::clamp(pixel_size, 4, 400);
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
    if (it->size == pixel_size && it->bold == bold) {
      if (it != fonts_.begin()) fonts_.splice(fonts_.begin(), fonts_, it);
      return fonts_.front().font;
    }
  }
  if (fonts_.size() >= kMaxOpenFonts) {
    // Reuse the least recently used face of the same weight at the new size.
    for (auto it = std::prev(fonts_.end());; --it) {
      // The face is resized in place, so a pointer handed out earlier for another size now draws
      // at this one. Callers should ask get() again before using a font rather than hold on to it.
      if (it->bold == bold && TTF_SetFontSize(it->font, pixel_size) == 0) {
        it->size = pixel_size;
        fonts_.splice(fonts_.begin(), fonts_, it);
        return fonts_.front().font;
      }
      if (it == fonts_.begin()) break;
    }
  }
  TTF_Font* f = TTF_OpenFont(GameFont(bold).file.c_str(), pixel_size);
  // A regular face standing in for bold is stored with bold = true, so later bold requests find it
  // without trying the missing file again.
  if (!f && bold) f = TTF_OpenFont(GameFont(false).file.c_str(), pixel_size);
  if (!f) {
    if (!warned_) log::error(std::string("fonts: cannot open the game font: ") + TTF_GetError());
    warned_ = true;
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_.push_front({pixel_size, bold, f});
  // The list passes four when no open face of the wanted weight can be resized, such as a first
  // bold request after four regular sizes, which makes five. At seven the oldest is closed; the
  // new face is at the front, so it is never the one to go.
  if (fonts_.size() > kMaxOpenFonts + 2) {
    TTF_CloseFont(fonts_.back().font);
    fonts_.pop_back();
  }
  return f;
}

}  // namespace eng::desktop
