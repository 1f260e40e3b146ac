// Build-time tool: draws the game's icon with the window's own art code into
// PNG files for the hicolor theme.
//   quillane_icon SIZE FILE.png [SIZE FILE.png ...]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/art.h"
#include "desktop/fonts.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: %s SIZE FILE.png [SIZE FILE.png ...]\n", argv[0]);
    return 2;
  }
  eng::desktop::FontCache fonts;
  if (!fonts.ok()) {
    std::fprintf(stderr, "quillane_icon: no font for the icon's spade\n");
    return 1;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const int size = std::atoi(argv[i]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "quillane_icon: size %s is not 16 to 1024 pixels\n", argv[i]);
      return 2;
    }
    const eng::Bitmap icon = eng::desktop::DrawGameIcon(size / 128.f, &fonts);
    if (icon.width != size || icon.height != size || !eng::png::write_file(argv[i + 1], icon)) {
      std::fprintf(stderr, "quillane_icon: cannot write %s\n", argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
