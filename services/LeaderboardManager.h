// Game-service manager stand-in: sign-in, leaderboard, achievements, events
// and the cloud save come later. Until then Inst stays null and callers skip it.
#pragma once
#include <string>

#include "platform/behaviour.h"

class LeaderboardManager : public eng::Behaviour {
 public:
  static inline LeaderboardManager* Inst = nullptr;

  void Awake() override { Inst = this; }
  void OnDestroy() override {
    if (Inst == this) Inst = nullptr;
  }
  // Signs the user in (GS::AuthenticateGPG calls it when a network is reachable).
  virtual void AuthenticateGplusService() {}
  virtual bool socialAuthenitcated() const { return false; }
  virtual void WriteUpdateData() {}
  virtual void AuthenticateANDReport(double /*score*/) {}
  virtual void AuthenticateANDShowLeaderboard() {}
  // Empty id or signed out: nothing.
  virtual void UnLockAchivement(const std::string& /*id*/) {}
  virtual void IncrementEvent(const std::string& /*id*/, int /*by*/ = 1) {}
};
