// The game's own art, drawn at start-up with the software painter: card faces
// ("Cards/" by code), the card back, robot avatars ("Avatar/U_<id>"), the chip
// box frames ("MagicBox/Box0".."Box7") and the table's UI pictures ("UI/").
//
// Suits by letter, alternating red and black along the hand order L, S, F, K:
// L hearts (red), S clubs (black), F diamonds (red), K spades (black).
//
// Only the pictures the game writes to disk are drawn before the game
// starts; the rest is registered as a named sprite with no bitmap yet and
// drawn the first time the renderer needs it, or earlier by WarmUpArt() in
// idle moments of the first frames.
#pragma once
#include <functional>
#include <string>

#include "platform/sprite.h"
#include "platform/types.h"

namespace eng::desktop {

class FontCache;

// Nine-slice border of a stretchable picture: the corners keep their size.
struct Slice {
  float units;  // canvas units the border covers at scale 1
  int pixels;   // border width in the bitmap
  float outset = 0;  // the bitmap reaches this far past the node's rect (soft shadows), canvas units
};

// Registers every picture in Resources; scale = pixels per canvas unit of the
// art (1 for a 1280x720 window, up to 2 for hi-DPI). Repeat calls re-register.
// The pictures the game writes to disk ("UI/gameIcon", "UI/defaultPic") are
// drawn by FinishWrittenArt(), at once unless defer_written (a window that
// draws its first frame in between).
void RegisterArt(float scale, bool defer_written = false);
void FinishWrittenArt();
// The application icon, 128 units square, at scale pixels per unit: the game
// writes it at 1 for shares, the package's icons are drawn from it at their sizes.
Bitmap DrawGameIcon(float scale, FontCache* fonts);
// Draws a lazily registered picture into s.bitmap; false when it has none to draw.
bool EnsureBitmap(Sprite& s);
// Draws pending pictures for about budget seconds; returns how many remain.
int WarmUpArt(double budget_seconds);
int PendingArt();
// WarmUpArt has pictures left to draw (those drawn only when first shown do not count).
bool WarmingArt();
// Draws now the finer versions still owed for pictures first drawn coarse
// (a saved picture shows what the window shows after its first second).
void FinishRefinedArt();
// Lets go of the pixels of a large picture only the renderer shows (the
// felt) once it has a texture; EnsureBitmap draws it again when needed.
// True when it let go.
bool ReleaseBitmap(Sprite& s);
// A picture of one plain colour (UI/white): drawn as a filled rectangle.
bool IsPlainWhite(const Sprite& s);
// A coarse first version is showing; a finer one follows soon.
bool Refining(const Sprite& s);
// Nine-slice border of a UI picture, or null for a plain stretch.
const Slice* SliceOf(const Sprite& s);

// Cards cast a soft shadow on what lies under them; the shadow picture.
bool CastsShadow(const Sprite& s);
Sprite* CardShadow();

// Suit letter -> the suit sign drawn ("♥" for 'L' ...), and whether it is red.
const char* SuitSign(char suit);
bool SuitIsRed(char suit);
// One card face (suit letter, rank 2..14) at scale; also used by tests.
Bitmap DrawCardFace(char suit, int rank, float scale, FontCache* fonts);
Bitmap DrawCardBack(float scale, FontCache* fonts);

// ---- For the art of the other screens (lobby_art.cpp): the same registry and look ----

// Pixels per canvas unit of the registered art (1..2).
float ArtScale();
// Inside its scope the art draws at factor times its density: for pictures
// a screen always shows smaller than their listed size, drawn at the size
// shown so that no second copy at that size is needed.
class ScopedArtScale {
 public:
  explicit ScopedArtScale(float factor);
  ~ScopedArtScale();
  ScopedArtScale(const ScopedArtScale&) = delete;
  ScopedArtScale& operator=(const ScopedArtScale&) = delete;

 private:
  float saved_;
};
// Registers a picture drawn the first time it is shown (or by WarmUpArt);
// slice_units > 0 nine-slices it, as Slice says.
void RegisterLazyArt(const std::string& folder, const std::string& name, std::function<Bitmap()> draw,
                     float slice_units = 0, float outset = 0);
// A picture drawn the first time it is shown and not before (the warm-up
// passes it by), its pixels let go once the renderer has them: large ones,
// and those of screens a run may never show (the daily wheel).
void RegisterShownArt(const std::string& folder, const std::string& name, std::function<Bitmap()> draw,
                      float slice_units = 0, float outset = 0);
// The table's glass panel (8 units of shadow around it), gloss button and coin, at ArtScale().
Bitmap GlassPanel(float w, float h, float r, Color top, Color bottom, float alpha);
Bitmap GlossButton(float w, float h, float r, Color top, Color bottom, Color edge);
Bitmap Coin(float size);

}  // namespace eng::desktop
