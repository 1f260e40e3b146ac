// The loop's sleep; see event_wait.h. The X11 headers stay in this file.
#include "desktop/event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>

namespace eng::desktop {
namespace {

constexpr unsigned kPumpEveryMs = 500;  // sources the X connection does not show

bool QueueEmpty() {
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0;
}

}  // namespace

EventWait::EventWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      info.info.x11.display)
    fd_ = ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
}

void EventWait::pump() {
  if (need_pump_ || fd_ < 0) {
    SDL_PumpEvents();
    last_pump_ = SDL_GetTicks();
  }
  need_pump_ = true;
}

void EventWait::wait(int ms, bool talked) {
  if (ms <= 0) return;
  if (fd_ < 0 || SDL_NumJoysticks() > 0) {
    SDL_WaitEventTimeout(nullptr, ms);  // leaves the event in the queue
    return;
  }
  // A pump drains what Xlib read into its queues while waiting for replies;
  // after it nothing here touches the display, so the socket tells all.
  if (talked) {
    SDL_PumpEvents();
    last_pump_ = SDL_GetTicks();
  }
  if (!QueueEmpty()) return;
  pollfd p{fd_, POLLIN, 0};
  const int r = poll(&p, 1, ms);
  // r > 0: data; r < 0: a signal (SDL turns SIGINT into a quit when pumped).
  need_pump_ = r != 0 || SDL_GetTicks() - last_pump_ >= kPumpEveryMs;
}

}  // namespace eng::desktop
