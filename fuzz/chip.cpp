// The chip text: the strict integer read of a stored amount, and the text a
// save writes for any amount, which must always read back.
#include <cmath>
#include <cstring>

#include "fuzz/common.h"
#include "table/GS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  if (const std::optional<int64_t> v = GS::ParseChipTextStrict(text)) {
    FUZZ_CHECK(GS::ParseChipTextStrict(std::to_string(*v)) == *v, "the read amount's own text reads back");
    FUZZ_CHECK(GS::ParseChipText(text) == *v, "the lenient read agrees with the strict one");
  } else {
    FUZZ_CHECK(GS::ParseChipText(text) == 0, "a text that is no integer reads as 0");
  }
  // Any amount a save is handed, NaN and the infinities too, is stored as a text that reads back.
  if (size >= sizeof(double)) {
    double chips;
    std::memcpy(&chips, data, sizeof chips);
    const std::string stored = GS::ChipText(chips);
    const std::optional<int64_t> back = GS::ParseChipTextStrict(stored);
    FUZZ_CHECK(back.has_value(), "a saved amount reads back");
    if (std::isfinite(chips) && std::fabs(chips) < 9.0e15)
      FUZZ_CHECK(*back == std::llround(chips), "a saved amount keeps its value");
  }
  fuzz::DropLog();
  return 0;
}
