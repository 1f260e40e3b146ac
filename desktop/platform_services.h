// The desktop's browser, share sheet and package query. The browser is the
// system's (SDL_OpenURL); the share sheet puts the invitation on the
// clipboard and says so in a toast, which counts as shared; the package query
// answers that the game-service package is present, as the desktop brings
// its own game service.
#pragma once
#include <string>

#include "platform/services.h"

namespace eng::desktop {

class DesktopBrowser : public Browser {
 public:
  void open_url(const std::string& url) override;  // a failure is logged
};

class ClipboardShareSheet : public ShareSheet {
 public:
  static constexpr const char* kToast = "Invitation copied to the clipboard";
  static constexpr const char* kTarget = "clipboard";
  // The clipboard gets subject, text and link (the text ends with it), one a line.
  void share(const std::string& file, const std::string& subject, const std::string& text, Done done) override;
};

class DesktopPackages : public PackageQuery {
 public:
  bool has_launch_intent(const std::string& package) const override;
};

// Fills the browser, share and packages slots of set.
void InstallPlatformServices(ServiceSet& set);

}  // namespace eng::desktop
