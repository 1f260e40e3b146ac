// The loading overlay: a dim layer over the whole scene that takes every tap,
// with a turning coin, shown while a scene or a platform request loads. One
// per scene; loading another scene removes it and the next one starts hidden.
#pragma once
#include "platform/behaviour.h"
#include "platform/node.h"

class Preloader : public eng::Behaviour {
 public:
  static inline Preloader* Inst = nullptr;

  void Awake() override;
  void OnDestroy() override;
  // Shows or hides the overlay; an overlay nobody hides goes by itself after 15 s.
  virtual void PreloaderOnOff(bool isOn);

 private:
  eng::Node* child = nullptr;  // the visible overlay: the preloader's first child
};

// The overlay template: a "Preloader" node over the whole canvas under
// parent, hidden, with its controller.
eng::Node* BuildPreloader(eng::Node* parent);
