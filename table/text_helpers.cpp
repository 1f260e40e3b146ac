// Chip amounts, display names, colour texts and picture addresses.
#include "table/text_helpers.h"

#include <array>
#include <cstdint>

#include "platform/files.h"
#include "table/numfmt.h"

std::string FormatNumber(double num) {
  if (num >= 1e12) return FormatCustom0Hash(num / 1e12) + "T";
  if (num >= 1e9) return FormatCustom0Hash(num / 1e9) + "B";
  if (num >= 1e6) return FormatCustom0Hash(num / 1e6) + "M";
  return FormatN0(num);
}

namespace {

// Bytes of the UTF-8 character starting at s[i]; a malformed byte counts as one character.
size_t CharLength(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// The first `count` characters of s and how many characters s holds in all (up to count + 1).
std::string FirstChars(const std::string& s, size_t count, size_t* total) {
  size_t i = 0, chars = 0;
  while (i < s.size() && chars < count) {
    i += CharLength(s, i);
    ++chars;
  }
  if (total) *total = chars + (i < s.size() ? 1 : 0);
  return s.substr(0, i);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

}  // namespace

std::string FilterTxt(const std::string& str) {
  size_t space = str.find(' ');
  std::string word = space == std::string::npos ? str : str.substr(0, space);
  size_t chars = 0;
  std::string first = FirstChars(word, 10, &chars);  // chars: 0..11, 11 meaning "more than 10"
  if (chars > 10) chars = 10;
  if (space == std::string::npos) return first;
  size_t secondStart = space + 1;
  bool secondEmpty = secondStart >= str.size() || str[secondStart] == ' ';
  if (secondEmpty || chars > 8) return first;  // a name with an empty second word has no initial
  return first + " " + str.substr(secondStart, CharLength(str, secondStart)) + ".";
}

namespace {

// The card views re-tint from colour texts at every turn: each character's
// digit value (-1 for none) and each byte's share of 255 (as rgba8 makes it),
// worked out once.
struct HexTables {
  std::array<int8_t, 256> digit;
  std::array<float, 256> fraction;
  HexTables() {
    for (int i = 0; i < 256; ++i) {
      digit[i] = static_cast<int8_t>(HexDigit(static_cast<char>(i)));
      fraction[i] = static_cast<uint8_t>(i) / 255.f;
    }
  }
};
const HexTables& Hex() {
  static const HexTables tables;  // on first use: safe from other files' static set-up
  return tables;
}

}  // namespace

eng::Color HexToColor(const std::string& hex) {
  const HexTables& t = Hex();
  float c[4];
  bool ok = hex.size() >= 8;
  for (int k = 0; ok && k < 4; ++k) {
    const int hi = t.digit[static_cast<unsigned char>(hex[2 * k])];
    const int lo = t.digit[static_cast<unsigned char>(hex[2 * k + 1])];
    ok = hi >= 0 && lo >= 0;
    c[k] = t.fraction[static_cast<uint8_t>(hi * 16 + lo)];
  }
  if (!ok) {
    eng::log::warn("Something Wrong with parse string to Hex !!");
    return eng::Color::white();
  }
  return {c[0], c[1], c[2], c[3]};
}

std::string getStringifyURl(const std::string& url) {
  std::string s = url;
  ReplaceAll(s, "http:\\/\\/", "");
  ReplaceAll(s, "\\", "");
  ReplaceAll(s, " ", "%20");
  // An address already on the secure scheme keeps it rather than gaining "http://" in front.
  if (s.find("http://") == std::string::npos && s.find("https://") == std::string::npos)
    s.insert(0, "http://");
  return s;
}
