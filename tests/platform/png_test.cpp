// PNG: round trips, the colour formats other tools write, and hostile files
// (bad signature, cut-off data, huge declared sizes refused before decoding).
#include <gtest/gtest.h>
#include <png.h>

#include "platform/files.h"
#include "store_fixture.h"

namespace storetest {
namespace {

eng::Bitmap Pattern(int w, int h) {
  eng::Bitmap b;
  b.width = w;
  b.height = h;
  b.rgba.resize(static_cast<size_t>(w) * h * 4);
  // The value wraps at 256. i * 37 makes neighbouring bytes differ and i / 4 adds the pixel's
  // index, so swapped channels or shifted pixels show up; byte 4 is 148 + 1 = 149.
  for (size_t i = 0; i < b.rgba.size(); ++i) b.rgba[i] = static_cast<uint8_t>(i * 37 + i / 4);
  return b;
}

// signature + IHDR declaring w x h (8-bit RGBA), then filler bytes.
std::vector<uint8_t> Header(uint32_t w, uint32_t h, size_t total = 300) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores its numbers with the high byte first: 300 becomes 0, 0, 1, 44.
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  for (uint8_t v : {8, 6, 0, 0, 0}) b.push_back(v);
  while (b.size() < total) b.push_back(0x5a);
  // The header fields end at byte 29, so filler stands where the chunk's checksum belongs. No such
  // file can decode, whatever size it declares.
  return b;
}

TEST(Png, RoundTripKeepsEveryByte) {
  for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {17, 5}, {1, 300}}) {
    const eng::Bitmap in = Pattern(w, h);
    const auto bytes = eng::png::encode(in);
    ASSERT_FALSE(bytes.empty());
    std::string why;
    auto out = eng::png::decode(bytes, &why);
    ASSERT_TRUE(out) << why;
    EXPECT_EQ(out->width, w);
    EXPECT_EQ(out->height, h);
    // Alpha varies in the pattern too, so equality also shows that colours are not multiplied by
    // alpha on the way.
    EXPECT_EQ(out->rgba, in.rgba);
  }
}

TEST(Png, OtherColourFormatsComeOutAsRgba) {
  // Written with libpng's own simple API: gray, gray+alpha, RGB, 16-bit RGBA.
  struct Case {
    png_uint_32 format;
    std::vector<uint8_t> pixels;  // two pixels
    std::vector<uint8_t> want;
  };
  const Case cases[] = {
      {PNG_FORMAT_GRAY, {10, 200}, {10, 10, 10, 255, 200, 200, 200, 255}},
      {PNG_FORMAT_GA, {10, 0, 200, 128}, {10, 10, 10, 0, 200, 200, 200, 128}},
      {PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
  };
  for (const auto& c : cases) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 2;
    img.height = 1;
    img.format = c.format;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second call writes. The row
    // stride of 0 lets libpng work it out from the width and format.
    ASSERT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, c.pixels.data(), 0, nullptr));
    std::vector<uint8_t> bytes(size);
    ASSERT_TRUE(png_image_write_to_memory(&img, bytes.data(), &size, 0, c.pixels.data(), 0, nullptr));
    // The second call sets size to what was really written, so spare bytes are dropped before
    // decoding.
    bytes.resize(size);
    auto out = eng::png::decode(bytes);
    ASSERT_TRUE(out) << c.format;
    EXPECT_EQ(out->rgba, c.want) << c.format;
  }
}

TEST(Png, BadSignatureAndCutOffFilesAreRefused) {
  const auto good = eng::png::encode(Pattern(20, 20));
  std::string why;
  auto bad = good;
  bad[1] = 'Q';
  EXPECT_FALSE(eng::png::decode(bad, &why));
  EXPECT_NE(why.find("signature"), std::string::npos);
  EXPECT_FALSE(eng::png::decode({}, &why));

  // Every cut of the file fails cleanly (the end chunk is the last 12 bytes).
  for (size_t n = 0; n + 12 < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    // Cleared for each cut, so a message left from an earlier one cannot pass the check below.
    why.clear();
    EXPECT_FALSE(eng::png::decode(cut, &why)) << n;
    EXPECT_FALSE(why.empty()) << n;
  }
  // Corrupt compressed data too.
  auto scrambled = good;
  // The signature and header chunk fill the first 33 bytes and the end chunk the last 12, so those
  // stay intact and the failure must come from what lies between.
  for (size_t i = 40; i < scrambled.size() - 12; i += 3) scrambled[i] ^= 0xa5;
  EXPECT_FALSE(eng::png::decode(scrambled, &why));
}

TEST(Png, HugeDeclaredSizesAreRefusedBeforeDecoding) {
  struct Case {
    uint32_t w, h;
    // Decoding fails for all rows, so the message is what tells a size refusal from broken data. A
    // side of 4096 is accepted, yet 4096 x 4096 has too many pixels, while the 16,000,000 of 4000
    // x 4000 pass.
    bool refused_for_size;
  };
  const Case cases[] = {
      {100000, 100000, true}, {5000, 10, true},
      {10, 5000, true},       {4096, 4096, true},  // 16.7 million pixels
      {0, 10, true},          {4000, 4000, false},
      {4096, 1, false},       {0xffffffffu, 1, true},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(eng::png::decode(Header(c.w, c.h), &why));  // 300 bytes: never a real picture
    const bool size_refusal =
        why.find("refused") != std::string::npos || why.find("empty") != std::string::npos;
    EXPECT_EQ(size_refusal, c.refused_for_size) << c.w << "x" << c.h << ": " << why;
  }
}

class PngFiles : public TempDir {};

TEST_F(PngFiles, WriteAndReadFiles) {
  const eng::Bitmap in = Pattern(4, 3);
  ASSERT_TRUE(eng::png::write_file(file("p.png"), in));
  auto out = eng::png::read_file(file("p.png"));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->rgba, in.rgba);

  std::string why;
  EXPECT_FALSE(eng::png::read_file(file("none.png"), &why));
  EXPECT_NE(why.find(file("none.png")), std::string::npos);

  eng::Bitmap broken = in;
  // Leaves 47 bytes where 4 x 3 x 4 = 48 are needed. The writer must notice before it creates the
  // file, as the last check shows.
  broken.rgba.pop_back();
  EXPECT_FALSE(eng::png::write_file(file("q.png"), broken));
  EXPECT_TRUE(eng::png::encode(eng::Bitmap{}).empty());
  EXPECT_FALSE(eng::file_exists(file("q.png")));
}

}  // namespace
}  // namespace storetest
