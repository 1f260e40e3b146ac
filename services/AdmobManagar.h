// Advert manager stand-in: banners, interstitials and rewarded videos come
// with the advert screens. Until then Inst stays null and callers skip adverts.
#pragma once
#include <functional>

#include "platform/behaviour.h"
#include "platform/services.h"

using RewardedVideoOnClose = std::function<void()>;

class AdmobManagar : public eng::Behaviour {
 public:
  static inline AdmobManagar* Inst = nullptr;
  // Receiver of the next earned reward; each requester sets it before a video.
  static inline RewardedVideoOnClose rewardedOnClose;

  bool isTesting = true;

  void Awake() override { Inst = this; }
  void OnDestroy() override {
    if (Inst == this) Inst = nullptr;
  }
  virtual void ShowBanner(eng::BannerPosition /*_position*/, bool /*isSmart*/) {}
  virtual void ShowHideBanner(bool /*isShow*/) {}
  virtual void DestroyBanner() {}
  virtual void ShowInterstial() {}
  virtual void ShowRewardBasedVideo() {}
  virtual bool isRewardAvailable() const { return false; }
};
