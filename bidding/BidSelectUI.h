// The bidding round: once round the table from DistributUI.First_Turn. Robots
// bid the estimate after 1..2 s; the user taps one of the panel's buttons.
// Each bid pops up in its seat's bubble and goes into the seat's label.
//
// bidButtons: index 0..12 bid 1..13 (index 12 needs the ace of spades),
// index 13 bids 0, the nil bid.
#pragma once
#include <array>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/scheduler.h"
#include "table/records.h"

class BidSelectUI : public eng::Behaviour {
 public:
  static BidSelectUI* Inst;
  static constexpr int kAceOfSpadesButton = 12;

  eng::Node* Bid_Selection = nullptr;  // the panel that slides in (local x 850 -> 0)
  std::vector<eng::Button*> bidButtons;
  std::vector<int> bidValues;            // the bid of each button, same order
  std::array<eng::Node*, 4> BidLabel{};  // bubbles, by seat
  std::array<eng::Text*, 4> BidText{};
  eng::Node* _rectTrans = nullptr;  // this layer: scale 1 shown, 0 hidden
  std::vector<int> tmpBtnList;      // button indices the user may not press
  int BidSelectProcedureCount = 0;  // bids shown this round, 0..3

  void Awake() override;
  void OnDestroy() override;

  void InitBidSelectUI();
  static int GetOpponentIndex(int current);
  void UserChooseBid();
  eng::Step RobotBidSelect(int id1, int id2, TableUserDataPtr partner1, TableUserDataPtr partner2);
  void RobotBidSelectionCalculation(int id1, int id2, const TableUserDataPtr& partner1,
                                    const TableUserDataPtr& partner2);
  void BIDScreenShow(int id);
  eng::Step HideBid_Label(int id);
  void ShowBidAndHand(int id, const TableUserData& info);
  static bool CheckUserHaveK_1(const CardList& tempList);
  int BidSelectionNormal(int id);
  void OpenBidSelectionPanel();
  void onBidSelectionClick(int bid_value);
  void HideBidScreen();

 private:
  void ListBidButtonHideShow(bool isList);
  void StartRobotBid(int id);
};
