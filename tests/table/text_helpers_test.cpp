// Chip amounts, display names, colour texts, addresses and the shuffle rule.
#include "table/text_helpers.h"

#include <gtest/gtest.h>

#include "platform/files.h"

namespace {

TEST(FormatNumber, ThresholdsAndPatterns) {
  struct Case {
    double num;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {20000, "20,000"},
      {999999, "999,999"},
      {999999.5, "1,000,000"},  // below the million threshold it stays grouped
      {1000000, "1M"},
      {1500000, "1.5M"},
      {2000000, "2M"},
      {1234567, "1.23M"},
      {1005000, "1.01M"},  // half away from zero on 1.00500000000000
      {1004999, "1M"},
      {999999999, "1000M"},
      {1e9, "1B"},
      {2.5e9, "2.5B"},
      {1e12, "1T"},
      {1.5e12, "1.5T"},
      {1e15, "1000T"},
      {-5000, "-5,000"},
      {-2e6, "-2,000,000"},  // negative amounts never take a suffix
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.num), c.text) << c.num;
}

// A single word is cut to ten characters. With a second word, the first word's length decides: up
// to eight characters it gains an initial and a full stop, from nine on the initial is dropped.
TEST(FilterTxt, Names) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Chaitanya", "Chaitanya"},
      {"Abcdefghijkl", "Abcdefghij"},
      {"Abcdefghij Smith", "Abcdefghij"},
      {"Abcdefghijkl Smith", "Abcdefghij"},
      {"Chaitanya Rao", "Chaitanya"},   // 9 characters: no initial
      {"Abcdefgh Rao", "Abcdefgh R."},  // 8 characters: initial
      {"Tom Smith", "Tom S."},
      {"Tom Smith Jones", "Tom S."},
      {"", ""},
      {" Smith", " S."},
      // An empty word after the first space: the name has no second word.
      {"Tom ", "Tom"},
      {"Tom  Smith", "Tom"},
      // Characters are UTF-8 code points, never cut in the middle.
      {"Zo\u00eb Bront\u00eb", "Zo\u00eb B."},
      {"\u00c9lodie \u00d1\u00fa\u00f1ez", "\u00c9lodie \u00d1."},
      {"\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5\u00c6\u00c7\u00c8\u00c9\u00ca\u00cb",
       "\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5\u00c6\u00c7\u00c8\u00c9"},
      {"\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5\u00c6\u00c7\u00c8 Smith",
       "\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5\u00c6\u00c7\u00c8"},
      {"Ann \U0001F600bc", "Ann \U0001F600."},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterTxt(c.in), c.out) << c.in;
}

// The twelve bytes form no valid UTF-8 sequence, so the ten-character limit falls after ten bytes,
// which is why the byte-based substr gives the expected text.
TEST(FilterTxt, MalformedBytesCountAsOneCharacterEach) {
  const std::string bad = "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6\xf5\xf4";
  EXPECT_EQ(FilterTxt(bad), bad.substr(0, 10));
  EXPECT_EQ(FilterTxt("Al \xc3"), "Al \xc3.");  // truncated sequence at the end
}

// Counts lines, not occurrences: each find result becomes 0 or 1 before it is added.
int CountHexWarnings(const std::vector<std::string>& lines) {
  int n = 0;
  for (const auto& l : lines) n += l.find("Something Wrong with parse string to Hex !!") != std::string::npos;
  return n;
}

TEST(HexToColor, ParsesRgbaBytes) {
  struct Case {
    const char* hex;
    eng::Color color;
  };
  const Case cases[] = {
      {"BABABAFF", eng::Color::rgba8(186, 186, 186, 255)},
      {"FFFFAAFF", eng::Color::rgba8(255, 255, 170, 255)},
      {"ffffaaff", eng::Color::rgba8(255, 255, 170, 255)},
      {"A7FFBDFF", eng::Color::rgba8(167, 255, 189, 255)},
      {"00000000", eng::Color{0, 0, 0, 0}},
      {"12345678", eng::Color::rgba8(0x12, 0x34, 0x56, 0x78)},
      {"FFFFAAFF00", eng::Color::rgba8(255, 255, 170, 255)},  // the first 8 characters count
  };
  // Drops whatever earlier tests logged, so the zero count below covers these conversions only.
  eng::log::take_captured();
  for (const auto& c : cases) EXPECT_EQ(HexToColor(c.hex), c.color) << c.hex;
  EXPECT_EQ(CountHexWarnings(eng::log::take_captured()), 0);
  EXPECT_FLOAT_EQ(HexToColor("BABABAFF").r, 186.f / 255.f);
}

TEST(HexToColor, BadTextGivesWhiteAndOneWarning) {
  // Length alone is not enough: the last four entries have eight characters. A strtol-style parser
  // would accept the sign in "-1" or the "0x" prefix, so these rows pin down that all eight must
  // be hex digits.
  for (const char* bad : {"ABC", "", "FFFFFFF", "GGFFFFFF", "FFFF FFF", "-1FFFFFF", "0xFFFFFF"}) {
    eng::log::take_captured();
    EXPECT_EQ(HexToColor(bad), eng::Color::white()) << bad;
    EXPECT_EQ(CountHexWarnings(eng::log::take_captured()), 1) << bad;
  }
}

TEST(GetStringifyURl, Normalises) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"http:\\/\\/example.com\\/a b.png", "http://example.com/a%20b.png"},
      {"example.com\\/pic.png", "http://example.com/pic.png"},
      {"http://example.com/p.png", "http://example.com/p.png"},
      {"a  b", "http://a%20%20b"},
      {"", "http://"},
      // A secure address keeps its scheme instead of becoming "http://https://...".
      {"https:\\/\\/host\\/p.png", "https://host/p.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(getStringifyURl(c.in), c.out) << c.in;
}

// The random source is one shared instance, so draws left in its queue would feed the next test.
// Clearing on both sides keeps the tests independent of their order.
class ShuffleTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Random::instance().clear_queued(); }
  void TearDown() override { eng::Random::instance().clear_queued(); }
};

// With n = 4, 0.99 gives int(3.96) = 3 and swaps the ends to 3,1,2,0; 0.0 leaves index 1 alone;
// 0.5 gives 2 + 1 = 3 and swaps the last two to 3,1,0,2.
TEST_F(ShuffleTest, DrawRule) {
  // r = i + int(value * (n - i)): 0->3, 1->1, 2->3, 3->3.
  std::vector<int> a{0, 1, 2, 3};
  for (float f : {0.99f, 0.0f, 0.5f, 0.0f}) eng::Random::instance().push_float(f);
  Shuffle(a);
  EXPECT_EQ(a, (std::vector<int>{3, 1, 0, 2}));
}

// The index is held between i and n - 1. At i = 0, 1.0 gives 3, held to 2. At i = 1, -0.5 gives 0,
// held to 1; using 0 would disturb a settled slot and end in 1,2,0.
TEST_F(ShuffleTest, DrawsOutsideTheUnitRangeStayInTheArray) {
  std::vector<int> a{0, 1, 2};
  for (float f : {1.0f, -0.5f, 1.0f}) eng::Random::instance().push_float(f);
  Shuffle(a);
  EXPECT_EQ(a, (std::vector<int>{2, 1, 0}));
}

TEST_F(ShuffleTest, OneElementUnchangedAndPermutation) {
  std::vector<std::string> one{"x"};
  Shuffle(one);
  EXPECT_EQ(one, std::vector<std::string>{"x"});
  eng::Random::instance().seed(7);
  std::vector<int> deck(52);
  for (int i = 0; i < 52; ++i) deck[i] = i;
  Shuffle(deck);
  // Sorting a copy shows that no value was lost or doubled, without relying on the order that the
  // seed yields.
  std::vector<int> sorted = deck;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 52; ++i) EXPECT_EQ(sorted[i], i);
}

}  // namespace
