// The result of a table: ranking by total points, the pot shared among the
// seats with the highest total, the user's statistics and save, and the two
// ways on (another table with the same players and stake, or the lobby).
#pragma once
#include <array>
#include <vector>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/node.h"

class WinUI : public eng::Behaviour {
 public:
  static WinUI* Inst;

  eng::Node* _UI = nullptr;  // opacity group
  eng::Node* cellParent = nullptr;
  eng::Prefab soloWincell;
  std::vector<eng::ParticleEmitter*> winParticles;
  eng::Node* rectTrans = nullptr;  // scale 1 shows the screen

  void Awake() override;
  void OnDestroy() override;

  void OpenWinUI();
  void onContinueBtnClick();
  void onExitBtnClick();
  void GotoDashboard();
  void EnableSpark();
  void changeAlpha(float val);

 private:
  bool leaving_ = false;  // continue or exit has acted; the scene is on its way
};

// The result list, copied from WinUI.soloWincell each time the result opens.
class SoloWinCell : public eng::Behaviour {
 public:
  std::array<eng::ParticleEmitter*, 4> winParticles{};
  std::array<eng::ImageView*, 4> winGlowImg{};
  std::array<eng::Text*, 4> userNames{};
  std::array<eng::ImageView*, 4> profileImgs{};
  std::array<eng::Text*, 4> chips{};
  std::array<eng::Text*, 4> totalPoint{};

  void AddSoloWinCell();
  void AddWinnerchip(int index, long long amount);
};
