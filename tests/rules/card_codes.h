// Hands and tricks for the rules tests, written as card codes ("L-5 K-14").
#pragma once
#include <sstream>
#include <string>

#include "table/records.h"

inline CardList Cards(const std::string& codes) {
  CardList list;
  std::istringstream in(codes);
  std::string code;
  while (in >> code) list.push_back(CARD::FromCode(code));
  return list;
}

inline std::string Codes(const CardList& list) {
  std::string out;
  for (const auto& c : list) out += (out.empty() ? "" : " ") + c->card_name;
  return out;
}

inline std::string Code(const CardPtr& c) {
  return c ? c->card_name : "none";
}
