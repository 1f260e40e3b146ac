// Card codes and the new deck.
#include "rules/cards.h"

namespace rules {

namespace {

constexpr char kLetters[4] = {'L', 'S', 'F', 'K'};

const std::array<std::string, 52>& Codes() {
  static const std::array<std::string, 52> codes = [] {
    std::array<std::string, 52> a;
    for (int c = 0; c < 52; ++c)
      a[c] = std::string(1, kLetters[SuitOf(static_cast<Card>(c))]) + "-" +
             std::to_string(RankOf(static_cast<Card>(c)));
    return a;
  }();
  return codes;
}

}  // namespace

const std::string& CodeOf(Card c) {
  static const std::string none = "none";
  return c < 52 ? Codes()[c] : none;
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
  for (int c = 0; c < 52; ++c) d[c] = static_cast<Card>(c);
  return d;
}

}  // namespace rules
