// window.json: the remembered window size, which must come out within the
// window's limits whatever the file holds, and survive a save and a load.
// Dictionary: fuzz/json.dict
#include "desktop/desktop.h"
#include "fuzz/common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using eng::desktop::WindowSettings;
  const WindowSettings s = eng::desktop::ParseWindowSettings(fuzz::Text(data, size), "window.json");
  const WindowSettings def;
  FUZZ_CHECK(s.width == def.width || (s.width >= 480 && s.width <= 16384), "the width is within the limits");
  FUZZ_CHECK(s.height == def.height || (s.height >= 270 && s.height <= 16384),
             "the height is within the limits");

  const std::string file = fuzz::ScratchDir() + "/window.json";
  FUZZ_CHECK(eng::desktop::SaveWindowSettings(file, s), "the settings are saved");
  const WindowSettings back = eng::desktop::LoadWindowSettings(file);
  FUZZ_CHECK(back.width == s.width && back.height == s.height && back.fullscreen == s.fullscreen,
             "saved settings load back the same");
  fuzz::DropLog();
  return 0;
}
