// The splash: the logo, then either the daily bonus wheel (when it is due)
// or the lobby after 2 s. Its routine starts by itself with the scene.
#pragma once
#include "platform/behaviour.h"
#include "platform/node.h"
#include "platform/scheduler.h"

class SplashUI : public eng::Behaviour {
 public:
  static inline SplashUI* Inst = nullptr;

  eng::Node* logoObj = nullptr;  // the logo group, faded as a whole

  SplashUI() { has_update = false; }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The continue option of the daily bonus: loading overlay, 1.2 s, the lobby.
  void LoadingGame();

 private:
  eng::Step SplashRoutine();
  eng::Step LoadingGameStep();
};
