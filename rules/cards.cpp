// Card codes and the new deck.
#include "rules/cards.h"

namespace rules {

namespace {

constexpr char kLetters[4] = {'L', 'S', 'F', 'K'};

// By card value; the places between the suits' lanes stay empty.
const std::array<std::string, 64>& Codes() {
  static const std::array<std::string, 64> codes = [] {
    std::array<std::string, 64> a;
    for (int s = 0; s < 4; ++s)
      for (int r = 2; r <= 14; ++r) a[MakeCard(s, r)] = std::string(1, kLetters[s]) + "-" + std::to_string(r);
    return a;
  }();
  return codes;
}

}  // namespace

const std::string& CodeOf(Card c) {
  static const std::string none = "none";
  return c < 64 && !Codes()[c].empty() ? Codes()[c] : none;
}

Card CardOfCode(std::string_view code) {
  if (code.size() < 3 || code.size() > 4 || code[1] != '-') return kNoCard;
  int suit = -1;
  for (int s = 0; s < 4; ++s)
    if (code[0] == kLetters[s]) suit = s;
  int rank = 0;
  for (char ch : code.substr(2)) {
    if (ch < '0' || ch > '9') return kNoCard;
    rank = rank * 10 + (ch - '0');
  }
  if (code[2] == '0') return kNoCard;  // "K-014" is no code
  return CardOf(suit, rank);
}

Deck NewDeck() {
  Deck d;
  for (int s = 0, i = 0; s < 4; ++s)
    for (int r = 2; r <= 14; ++r) d[i++] = MakeCard(s, r);
  return d;
}

}  // namespace rules
