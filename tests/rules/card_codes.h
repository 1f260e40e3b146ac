// Hands and tricks for the rules tests, written as card codes ("L-5 K-14").
#pragma once
#include <sstream>
#include <string>

#include "rules/cards.h"

inline rules::Cards Set(const std::string& codes) {
  rules::Cards m = 0;
  std::istringstream in(codes);
  std::string code;
  while (in >> code) m |= rules::Bit(rules::CardOfCode(code));
  return m;
}

inline rules::Card C(const std::string& code) {
  return rules::CardOfCode(code);
}

// Hand order, space-separated.
inline std::string Codes(rules::Cards m) {
  std::string out;
  for (; m; m &= m - 1) out += (out.empty() ? "" : " ") + rules::CodeOf(rules::Lowest(m));
  return out;
}

inline std::string Code(rules::Card c) {
  return rules::CodeOf(c);
}
