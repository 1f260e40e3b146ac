#include "desktop/desktop.h"
namespace eng::desktop {
int RunDesktop(const DesktopOptions&) { return 2; }
}
