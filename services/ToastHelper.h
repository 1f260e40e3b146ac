// Short platform toasts; every short message of the game goes through here.
#pragma once
#include <string>

namespace ToastPlugin {
class ToastHelper {
 public:
  // duration: the platform's toast length value (the game passes 2).
  static void ShowToast(const std::string& toastMsg, int duration);
};
}  // namespace ToastPlugin

using ToastPlugin::ToastHelper;
