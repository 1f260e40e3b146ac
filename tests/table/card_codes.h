// Hands and tricks for the rules tests, written as card codes ("L-5 K-14").
#pragma once
#include <sstream>
#include <string>
#include <vector>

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

// The 52 card pictures, named by code, in suit order L, S, F, K and rank 2..14.
inline std::vector<eng::SpritePtr> Deck() {
  std::vector<eng::SpritePtr> deck;
  for (char suit : {'L', 'S', 'F', 'K'})
    for (int v = 2; v <= 14; ++v)
      deck.push_back(eng::Sprite::make(std::string(1, suit) + "-" + std::to_string(v), nullptr));
  return deck;
}
