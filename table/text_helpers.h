// Small text and value helpers every screen uses: chip amounts, display
// names, colour texts ("RRGGBBAA" hex), picture addresses and the shuffle.
#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/random.h"
#include "platform/types.h"
#include "rules/cards.h"

// Chip amount: "1.23M", "2.5B", "1T" from a million up, else "999,999".
std::string FormatNumber(double num);
// Display name for the seats' panels and the scorecard: first word cut to 10
// characters (UTF-8 code points), plus the initial of the second word when the
// first word has at most 8 ("Tom S.").
std::string FilterTxt(const std::string& str);
// "RRGGBBAA" (case-insensitive; the first 8 characters are read). Bad text:
// one log warning and opaque white.
eng::Color HexToColor(const std::string& hex);
// Picture address that arrives with escaped slashes ("http:\/\/a\/b c.png")
// made plain ("http://a/b%20c.png").
std::string getStringifyURl(const std::string& url);

// In place, from the run's random source (rules::Shuffle).
template <typename T>
void Shuffle(std::vector<T>& array) {
  rules::Shuffle(std::span<T>(array), eng::Random::instance());
}
