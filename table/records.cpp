// Card parsing and the names of the table enumerations. A card's code is its
// picture's name: suit letter, hyphen, rank 2..14 ("K-14").
#include "table/records.h"

#include <charconv>

#include "platform/files.h"
#include "table/GS.h"

// Turns picture names into card records and enumeration values into text. Both setCardDetail and
// FromCode go through FillFromCode, so a dealt card and one built from a bare code are read alike.
// RuleCards then packs such records into the bit set the rules work on.
char CardTypeLetter(CardType t) {
  switch (t) {
    case CardType::L:
      return 'L';
    case CardType::S:
      return 'S';
    case CardType::F:
      return 'F';
    case CardType::K:
      return 'K';
  }
  return '?';
}

const char* VarientName(Varient v) {
  switch (v) {
    case Varient::Classic:
      return "Classic";
    case Varient::Quick:
      return "Quick";
    case Varient::Private:
      return "Private";
  }
  return "Classic";
}

namespace {

void FillFromCode(CARD& card, const std::string& code) {
  card.card_name = code;
  // The letter test runs F, K, S in that order: the code's only letter decides.
  if (code.find('F') != std::string::npos)
    card.card_type = CardType::F;
  else if (code.find('K') != std::string::npos)
    card.card_type = CardType::K;
  else if (code.find('S') != std::string::npos)
    card.card_type = CardType::S;
  else
    card.card_type = CardType::L;
  // The rank is read from the third character to the end, and all of it must be a number: "K-14"
  // gives 14, while "K-" is too short and "K-14x" stops early.
  int value = 0;
  bool ok = code.size() > 2;
  if (ok) {
    auto [ptr, ec] = std::from_chars(code.data() + 2, code.data() + code.size(), value);
    ok = ec == std::errc() && ptr == code.data() + code.size();
  }
  if (!ok) {
    eng::log::warn("Card picture name is not a card code: \"" + code + "\"");
    // A partial parse such as "K-14x" has already stored 14, so it is reset. The suit and name
    // stay as read.
    value = 0;
  }
  card.card_value = value;
}

}  // namespace

void CARD::setCardDetail() {
  if (!card_sprite) {
    eng::log::warn("Card without a picture: no card code to read");
    // An empty code still sets every parsed field: empty name, suit L and rank 0.
    FillFromCode(*this, std::string());
    return;
  }
  FillFromCode(*this, card_sprite->name);
}

std::shared_ptr<CARD> CARD::FromCode(const std::string& code) {
  auto card = std::make_shared<CARD>();
  FillFromCode(*card, code);
  return card;
}

rules::Cards RuleCards(const CardList& list) {
  rules::Cards m = 0;
  for (const auto& c : list) {
    const rules::Card r = c ? RuleCard(*c) : rules::kNoCard;
    // Cards are merged as bits, so a repeated card counts once and the list's order is lost.
    if (r != rules::kNoCard) m |= rules::Bit(r);
  }
  return m;
}

eng::SpritePtr PlayerInfo::getUserProfilePicture() const {
  return GS::Inst ? GS::Inst->profilePic : nullptr;
}
