// Loading overlay stand-in: the overlay is built with the launch screens.
// Until then Inst stays null and callers skip it.
#pragma once
#include "platform/behaviour.h"

class Preloader : public eng::Behaviour {
 public:
  static inline Preloader* Inst = nullptr;

  void Awake() override { Inst = this; }
  void OnDestroy() override {
    if (Inst == this) Inst = nullptr;
  }
  // Shows or hides the overlay.
  virtual void PreloaderOnOff(bool /*isOn*/) {}
};
