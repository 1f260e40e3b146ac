// The cards on the table: the shuffle and the deal with its 52-step animation,
// the turn steps of trick play, the user's playable cards, robots' plays, the
// trick's high card and its collection to the winner.
//
// Positions are world positions on the canvas (the card containers sit at the
// origin unscaled, so their local units are canvas units too).
#pragma once
#include <array>
#include <vector>

#include "bidding/RobotMove.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/node.h"
#include "platform/scheduler.h"
#include "rules/round.h"
#include "table/records.h"

class CardCell;

class DistributUI : public eng::Behaviour {
 public:
  static DistributUI* Inst;

  eng::Prefab CardPrefeb;
  std::array<eng::Vec3, 13> userCardRef;  // hand slots, left to right
  std::array<eng::Vec3, 4> deckCardRef;   // trick slots, by seat
  std::array<eng::Vec3, 5> backCardRef;   // 0: the deck; 1 + s: seat s
  eng::Node* UserCardParent = nullptr;
  eng::Node* DeckcardParent = nullptr;
  eng::Node* TempCardParent = nullptr;
  std::array<eng::ImageView*, 4> glowimages{};
  int First_Turn = 0;
  std::vector<CardCell*> UserCards;
  CardList FourDeckCardList;
  std::vector<CardCell*> _4DeckCardlist;
  bool isSpadesBroken = false;
  bool isDistribution = false;
  std::array<eng::Node*, 3> deckCard{};
  eng::Node* deckTop = nullptr;  // the deck picture at backCardRef[0]
  int _first = 0;
  int card_no = 0;
  int totalcard_dist = 0;
  RobotMove _robomove;
  // The round's rules: every deal, play, trick winner and playable card is
  // decided here; the records above (hands, trick, made counts) show it.
  rules::Round round;

  void Awake() override;
  void OnDestroy() override;

  // False when there is nothing to deal (the deck's pictures are missing).
  bool CardassignToPlayer();
  eng::Step StartCardDistribution();
  void CardDistributionToPlayer();
  void UserSeeCard();
  void TurnIndicatorObj(int isShow);

  eng::Step NextCardThrow(int id);
  void UserThrowCard(CardCell* cell);
  void UpdateUserCards(bool isReset);
  void RobotThrowCard(int id);
  void updateHighCardList(const CardPtr& currentCard);
  void SetHighCardShadow();
  void RearrangeUserCards();
  void DestroyFourDeckCardWithAnimation();
  void DestroyCards();

 private:
  void UserTurn();
};
