// The scorecard: round points by the point rule, rounded to two decimals in
// 32-bit floats, the running totals, and the card over the table after every
// round with its foot line. Rows 0..4 are rounds 1..5, row 5 the totals.
#pragma once
#include <array>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "table/records.h"

class SoloPointCell;

class ScoreUI : public eng::Behaviour {
 public:
  static ScoreUI* Inst;

  eng::Node* scoreCanvas = nullptr;  // opacity group; takes touches only while open
  eng::Node* profileParent = nullptr;
  eng::Prefab SoloScoreProfile;
  eng::Button* _closeBtn = nullptr;
  std::vector<SoloPointCell*> _scoreList;  // 6
  eng::Node* _continueObj = nullptr;
  eng::Text* _bottomTitle = nullptr;

  void Awake() override;
  void OnDestroy() override;

  void ScoreUpdate();
  bool isResultDeclared() const;
  void OnContinueBtn();
  void OpenScoreCard(bool isEnable);
  void SetUserInfo();
  void changeAlpha(float val);
  void completeAnim(bool isEnable);

 private:
  void SoloScoreCalculation();
  std::vector<float> FetchBonusPointSoloCase(const TableUserData& player) const;
};

// One row: label, then one text per seat.
class SoloPointCell : public eng::Behaviour {
 public:
  std::array<eng::Text*, 5> playertxt{};
  void SetRoundDetail(int RoundNumber, const std::vector<RoundData>& _roundDetail);
  void SetTotalDetail(const std::array<float, 4>& totalPoints);
};

// The scorecard's header of names and pictures, by seat.
class ScorecardProfileCell : public eng::Behaviour {
 public:
  static ScorecardProfileCell* Inst;
  std::array<eng::Text*, 4> userNametxt{};
  std::array<eng::ImageView*, 4> userImg{};
  void Awake() override;
  void OnDestroy() override;
  void SetScoreCardDetail();
};
