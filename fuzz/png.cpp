// The PNG reader and its header guard: a picture that decodes is within the
// size limits and survives an encode and a decode unchanged.
#include "fuzz/common.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::string why;
  const std::optional<eng::Bitmap> bmp = eng::png::decode(bytes, &why);
  if (!bmp) {
    FUZZ_CHECK(!why.empty(), "a refused picture says why");
    fuzz::DropLog();
    return 0;
  }
  FUZZ_CHECK(bmp->width > 0 && bmp->height > 0 && bmp->width <= eng::png::kMaxSide &&
                 bmp->height <= eng::png::kMaxSide &&
                 static_cast<long>(bmp->width) * bmp->height <= eng::png::kMaxPixels,
             "a decoded picture is within the limits");
  FUZZ_CHECK(bmp->rgba.size() == static_cast<size_t>(bmp->width) * bmp->height * 4,
             "a decoded picture has four bytes a pixel");
  // The round trip, for pictures small enough to keep the run quick.
  if (static_cast<long>(bmp->width) * bmp->height <= 1 << 20) {
    const std::optional<eng::Bitmap> again = eng::png::decode(eng::png::encode(*bmp), &why);
    FUZZ_CHECK(
        again && again->width == bmp->width && again->height == bmp->height && again->rgba == bmp->rgba,
        "an encoded picture decodes to the same pixels");
  }
  fuzz::DropLog();
  return 0;
}
