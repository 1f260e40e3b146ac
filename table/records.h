// The plain records the table shares. Cards are identified by a code: a suit
// letter of CardType, a hyphen and the rank 2..14 ("K-14" is the ace of
// spades). Seats are 0..3: seat 0 is the user, 1..3 robots, seat 2 opposite
// the user; turn order runs 0, 1, 2, 3 and wraps.
//
// Records are shared, never copied: reference records live behind
// shared_ptr, so the seat-0 occupant holds the very PlayerInfo that is the
// profile's myInfo and a robot occupant the very one in the roster.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sprite.h"
#include "rules/cards.h"

enum class CardType : int32_t { L = 0, S = 1, F = 2, K = 3 };
enum class Varient : int32_t { Classic = 0, Quick = 1, Private = 2 };

char CardTypeLetter(CardType t);
const char* VarientName(Varient v);  // "Classic", "Quick", "Private"

struct CARD {
  eng::SpritePtr card_sprite;
  int32_t card_Index = 0;
  std::string card_name;
  int32_t card_value = 0;
  CardType card_type = CardType::F;
  bool isHigh = false;
  int32_t _deckindex = 0;

  // Fills name, suit and value from the picture's name.
  void setCardDetail();
  // Same as setCardDetail for a bare code (rules tests and the simulator).
  static std::shared_ptr<CARD> FromCode(const std::string& code);
};
using CardPtr = std::shared_ptr<CARD>;
using CardList = std::vector<CardPtr>;

// The card's value in the round's rules (rules/cards.h); kNoCard for a record
// whose suit or rank is out of range.
inline rules::Card RuleCard(const CARD& c) {
  return rules::CardOf(static_cast<int>(c.card_type), c.card_value);
}
// The set of a list's cards (records out of range are left out).
rules::Cards RuleCards(const CardList& list);

struct CardColor {
  std::string Normal = "FFFFFFFF";
  std::string NormalDisable = "BABABAFF";
  std::string Selected = "A7FFFFFF";
  std::string Trump = "A7FFBDFF";
};

struct HandData {
  int32_t Bid = 0;
  int32_t Made = 0;
  float RoundPoints = 0;
  float TotalPoints = 0;
  HandData() = default;
  // Carry-forward: a new round keeps only the running total.
  explicit HandData(const HandData& previous, bool /*carry*/)
      : TotalPoints(previous.TotalPoints) {}
};

struct TableUserData {
  bool playerHaveK_1 = false;
  bool isBidnil = false;
  HandData handDetail;
  CardList player_cards;
  TableUserData() = default;
  explicit TableUserData(const HandData& previous) : handDetail(previous, true) {}
};
using TableUserDataPtr = std::shared_ptr<TableUserData>;

struct TableInfo {
  int32_t boot_amount = 0;
  Varient gameVarient = Varient::Classic;
  int32_t TotalRound = 0;
};

struct PlayerInfo {
  int32_t userId = 0;
  std::string username = "Guest";
  std::string profileUrl;
  double chip = 150000;
  double highestChip = 0;
  // The user's current picture (held by the game state), whoever asks.
  eng::SpritePtr getUserProfilePicture() const;
};
using PlayerInfoPtr = std::shared_ptr<PlayerInfo>;

struct Statistics {
  int32_t soloGamePlay = 0;
  int32_t soloGameWon = 0;
  int32_t soloGameNil = 0;
  int32_t soloGameNilSuccess = 0;
};

struct TablePlayerUIInfo {
  PlayerInfoPtr detail = std::make_shared<PlayerInfo>();
  eng::SpritePtr pp;
};
using TablePlayerUIInfoPtr = std::shared_ptr<TablePlayerUIInfo>;

struct PlayersData {
  PlayerInfoPtr myInfo = std::make_shared<PlayerInfo>();
  std::shared_ptr<Statistics> statistics = std::make_shared<Statistics>();
  std::vector<PlayerInfoPtr> RoboPlayerDetails;
};

struct RoundData {
  float roundPoint = 0;
  int32_t roundBid = 0;
  int32_t roundMade = 0;
};

struct ScoreData {
  int32_t _index = 0;
  float _score = 0;
};
