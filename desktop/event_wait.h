// The window loop's sleep between frames, made cheap for the idle ticks.
//
// SDL_WaitEventTimeout and SDL_PollEvent each pump every event source before
// they look: on X11 that is a flush, a handful of socket reads and the udev
// checks, three times over for a tick in which nothing happened. Here the
// loop sleeps in poll() on the X connection itself and pumps only when the
// sleep ended for a reason (data on the connection, a signal), when the last
// frame talked to the display (a present, a handled event), or every half
// second for the sources the connection does not show (device hot-plug, the
// screen saver). Without an X11 window, or with a joystick open (its events
// come from elsewhere), it is SDL's own wait. wake() (any thread) ends a
// sleep early, or the next one at once.
#pragma once

struct SDL_Window;

namespace eng::desktop {

class EventWait {
 public:
  explicit EventWait(SDL_Window* window);
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;
  // Brings new events into SDL's queue unless nothing can have arrived.
  void pump();
  // Sleeps at most ms milliseconds, less when an event may be waiting.
  // talked: the display was used since the last pump (a present, an event
  // handled), so replies read along the way may have brought events.
  void wait(int ms, bool talked);
  void wake();

 private:
  int fd_ = -1;    // the X connection, -1: SDL's own wait
  int wake_ = -1;  // an eventfd wake() counts up
  bool need_pump_ = true;
  unsigned last_pump_ = 0;  // SDL_GetTicks() of the last pump
};

}  // namespace eng::desktop
