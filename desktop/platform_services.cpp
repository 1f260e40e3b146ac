// The desktop's browser, share sheet and package query; see platform_services.h.
#include "desktop/platform_services.h"

#include <SDL.h>

#include <memory>

#include "platform/files.h"

namespace eng::desktop {

namespace {

constexpr const char* kGameServicePackage = "com.google.android.play.games";

}  // namespace

// SDL returns 0 once the request has been handed over, which does not prove that a page opened. A
// refusal reaches only the log, since the caller gets no result.
void DesktopBrowser::open_url(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) log::warn("browser: could not open " + url + ": " + SDL_GetError());
}

void ClipboardShareSheet::share(const std::string& file, const std::string& subject, const std::string& text,
                                Done done) {
  (void)file;  // a picture does not go on a text clipboard
  const std::string clip = subject + "\n" + text;
  // The one flag decides the log line, the toast and the reported result, so the three cannot
  // disagree.
  const bool copied = SDL_SetClipboardText(clip.c_str()) == 0;
  if (!copied) log::warn(std::string("share: the clipboard refused the invitation: ") + SDL_GetError());
  if (copied) {
    if (auto& toasts = Services::get().toasts) toasts->show(kToast, 2);
  }
  // The lambda owns the moved callback and a copy of the flag, so it needs neither this object nor
  // share()'s arguments when Services::post runs it.
  if (done)
    Services::post([cb = std::move(done), copied] {
      cb(copied ? ShareResult::Shared : ShareResult::NotShared, copied ? kTarget : "");
    });
}

bool DesktopPackages::has_launch_intent(const std::string& package) const {
  // Exact match: any other package name gets false.
  return package == kGameServicePackage;
}

void InstallPlatformServices(ServiceSet& set) {
  set.browser = std::make_shared<DesktopBrowser>();
  set.share = std::make_shared<ClipboardShareSheet>();
  set.packages = std::make_shared<DesktopPackages>();
}

}  // namespace eng::desktop
