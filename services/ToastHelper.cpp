// Toasts go to the platform's toast service; without one the text is logged.
#include "services/ToastHelper.h"

#include "platform/files.h"
#include "platform/services.h"

namespace ToastPlugin {
void ToastHelper::ShowToast(const std::string& toastMsg, int duration) {
  auto& toasts = eng::Services::get().toasts;
  if (!toasts) {
    eng::log::info("toast (no toast service): " + toastMsg);
    return;
  }
  toasts->show(toastMsg, duration);
}
}  // namespace ToastPlugin
