// The loop's sleep; see event_wait.h. The X11 headers stay in this file.
#include "desktop/event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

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
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EventWait::~EventWait() {
  if (wake_ >= 0) close(wake_);
}

void EventWait::wake() {
  if (fd_ < 0 || wake_ < 0 || SDL_NumJoysticks() > 0) {
    SDL_Event e{};
    e.type = SDL_USEREVENT;  // SDL's own wait ends on a pushed event
    SDL_PushEvent(&e);
  }
  const uint64_t one = 1;
  if (wake_ >= 0 && write(wake_, &one, sizeof one) < 0) return;  // full: a wake-up is pending anyway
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
  pollfd p[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
  const int r = poll(p, wake_ >= 0 ? 2 : 1, ms);
  uint64_t woken = 0;
  if (wake_ >= 0 && (p[1].revents & POLLIN) && read(wake_, &woken, sizeof woken) == sizeof woken &&
      !(p[0].revents & POLLIN) && r == 1) {
    need_pump_ = SDL_GetTicks() - last_pump_ >= kPumpEveryMs;  // nothing came from the display
    return;
  }
  // r > 0: data; r < 0: a signal (SDL turns SIGINT into a quit when pumped).
  need_pump_ = r != 0 || SDL_GetTicks() - last_pump_ >= kPumpEveryMs;
}

}  // namespace eng::desktop
