# Shared by the window benchmarks (desktop_measure.sh, lobby_measure.sh);
# sourced with $exe (the game) and $work (a scratch folder) set, under X.
#
#   first_frame_ms LABEL   15 runs from exec to the first drawn frame, median
#   build_keys             $work/keys DELAY_MS KEY ...: key presses through XTest
#   measure LABEL SECONDS  CPU share of the game started as $pid

first_frame_ms() {
  python3 - "$exe" "$work" "$1" <<'PY'
import os, re, statistics, subprocess, sys, time
exe, work, label = sys.argv[1], sys.argv[2], sys.argv[3]
env = dict(os.environ, QUILLANE_EXIT_AFTER_FIRST_FRAME="1")
ms = []
for _ in range(15):
    t0 = time.time()
    p = subprocess.run([exe, "--data-dir", work + "/startup"], env=env, capture_output=True, text=True)
    m = re.search(r"wall ([0-9.]+)", p.stdout)
    if m: ms.append((float(m.group(1)) - t0) * 1000)
print("%s: median %.1f ms (min %.1f, max %.1f, n=%d)" % (label, statistics.median(ms), min(ms), max(ms), len(ms)))
PY
}

build_keys() {
  cat > "$work/keys.c" <<'C'
#include <X11/Xlib.h>
#include <stdlib.h>
#include <unistd.h>
int XTestFakeKeyEvent(Display*, unsigned int, int, unsigned long);
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    usleep(atoi(argv[i]) * 1000);
    KeyCode kc = XKeysymToKeycode(d, XStringToKeysym(argv[i + 1]));
    XTestFakeKeyEvent(d, kc, 1, 0); XFlush(d); usleep(30000);
    XTestFakeKeyEvent(d, kc, 0, 0); XFlush(d);
  }
  XCloseDisplay(d);
  return 0;
}
C
  cc "$work/keys.c" -o "$work/keys" -lX11 /usr/lib/x86_64-linux-gnu/libXtst.so.6
}

# CPU time of all the game's threads in nanoseconds: clock ticks (10 ms)
# would make steps of 0.05 % over 20 s.
cpu_ns() { cat /proc/$pid/task/*/schedstat | awk '{ns += $1} END {printf "%.0f\n", ns}'; }

measure() {
  local a b t0 t1
  a=$(cpu_ns); t0=$(date +%s.%N)
  sleep "$2"
  b=$(cpu_ns); t1=$(date +%s.%N)
  echo "$1: $(echo "scale=3; ($b-$a)/10000000/($t1-$t0)" | bc) % of a core ($2 s)"
}
