// Card records from picture names, the enumerations' names, the
// carry-forward constructors and the user's picture read from the game state.
#include "table/records.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "table/GS.h"

namespace {

// Checks small record rules that need no play screen: a card gets a sprite name, set by hand or
// through FromCode, and its derived fields are read back. The last test swaps the global GS::Inst,
// so it saves the old pointer first and puts it back at the end.
TEST(SetCardDetail, SuitAndValueFromThePictureName) {
  struct Case {
    const char* name;
    CardType type;
    int value;
  };
  const Case cases[] = {
      {"S-10", CardType::S, 10}, {"K-2", CardType::K, 2},   {"L-14", CardType::L, 14},
      {"F-11", CardType::F, 11}, {"K-14", CardType::K, 14}, {"L-2", CardType::L, 2},
  };
  for (const auto& c : cases) {
    CARD card;
    card.card_sprite = eng::Sprite::make(c.name, nullptr);
    card.setCardDetail();
    EXPECT_EQ(card.card_name, c.name);
    EXPECT_EQ(card.card_type, c.type) << c.name;
    EXPECT_EQ(card.card_value, c.value) << c.name;
    EXPECT_FALSE(card.isHigh);
  }
}

TEST(SetCardDetail, BadNamesLogAndGiveValueZero) {
  // A name without a dash, without a number, or with letters after the digits is refused whole:
  // "L-1x" gives 0, not 1.
  for (const char* bad : {"X", "L-", "L-1x", "Joker"}) {
    // Drops earlier messages, so the count below belongs to this name alone.
    eng::log::take_captured();
    auto card = CARD::FromCode(bad);
    EXPECT_EQ(card->card_value, 0) << bad;
    EXPECT_EQ(eng::log::take_captured().size(), 1u) << bad;
  }
  CARD noPicture;
  noPicture.setCardDetail();
  EXPECT_EQ(noPicture.card_value, 0);
}

TEST(Records, NamesAndConstructors) {
  EXPECT_EQ(CardTypeLetter(CardType::L), 'L');
  EXPECT_EQ(CardTypeLetter(CardType::K), 'K');
  EXPECT_STREQ(VarientName(Varient::Quick), "Quick");
  EXPECT_STREQ(VarientName(Varient::Private), "Private");
  HandData before;
  before.Bid = 4;
  before.Made = 5;
  before.RoundPoints = 4.1f;
  before.TotalPoints = 12.3f;
  // Only the running total passes into the next round; bid, made count and round points start
  // again at zero.
  TableUserData next(before);
  EXPECT_EQ(next.handDetail.Bid, 0);
  EXPECT_EQ(next.handDetail.Made, 0);
  EXPECT_EQ(next.handDetail.RoundPoints, 0.f);
  EXPECT_EQ(next.handDetail.TotalPoints, 12.3f);
  PlayerInfo p;
  EXPECT_EQ(p.chip, 150000);
  EXPECT_EQ(p.username, "Guest");
}

TEST(Records, UserPictureComesFromTheGameState) {
  PlayerInfo robot;
  robot.userId = 7;
  GS* saved = GS::Inst;
  GS::Inst = nullptr;
  EXPECT_EQ(robot.getUserProfilePicture(), nullptr);
  {
    GS gs;
    gs.profilePic = eng::Sprite::make("profilepic", nullptr);
    GS::Inst = &gs;
    EXPECT_EQ(robot.getUserProfilePicture(), gs.profilePic);  // whichever PlayerInfo asks
    EXPECT_EQ(PlayerInfo().getUserProfilePicture(), gs.profilePic);
    // Cleared while gs still exists, so the global never points at a destroyed object.
    GS::Inst = nullptr;
  }
  GS::Inst = saved;
}

}  // namespace
