#!/bin/bash
# Measures the desktop window under Xvfb: exec to first drawn frame, CPU
# while the table waits for the player's card (the cue blinking) and peak
# resident memory. Usage: bench/desktop_measure.sh [build/quillane]
#
# The player's card is reached by keys sent through XTest (a small helper
# compiled here against libXtst.so.6): "1" and Enter bid one trick.
set -euo pipefail
exe=${1:-build/quillane}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# -noreset: a desktop's X server outlives its clients. Xvfb left with none
# starts itself afresh (tens of milliseconds), and the next run's connection
# would wait for that inside its exec-to-first-frame time.
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s '-screen 0 1280x720x24 -noreset' "$0" "$@"; fi

python3 - "$exe" "$work" <<'PY'
import os, re, statistics, subprocess, sys, time
exe, work = sys.argv[1], sys.argv[2]
env = dict(os.environ, QUILLANE_EXIT_AFTER_FIRST_FRAME="1")
ms = []
for _ in range(15):
    t0 = time.time()
    p = subprocess.run([exe, "--data-dir", work + "/startup"], env=env, capture_output=True, text=True)
    m = re.search(r"wall ([0-9.]+)", p.stdout)
    if m: ms.append((float(m.group(1)) - t0) * 1000)
print("exec to first frame: median %.1f ms (min %.1f, max %.1f, n=%d)" % (statistics.median(ms), min(ms), max(ms), len(ms)))
PY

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

"$exe" --data-dir "$work/idle" --seed 5 2>/dev/null &
pid=$!
"$work/keys" 3500 Return 11000 1 300 Return 3000 1 300 Return   # Classic from the lobby, then bid (twice, in case the panel came late)
sleep 6
# CPU time of all threads in nanoseconds: clock ticks (10 ms) would make
# steps of 0.05 % over the 20 s.
cpu_ns() { cat /proc/$pid/task/*/schedstat | awk '{ns += $1} END {printf "%.0f\n", ns}'; }
a=$(cpu_ns)
t0=$(date +%s.%N)
sleep 20
b=$(cpu_ns)
t1=$(date +%s.%N)
echo "waiting for the player's card: $(echo "scale=3; ($b-$a)/10000000/($t1-$t0)" | bc) % of a core (20 s)"
echo "peak resident memory: $(awk '/VmHWM/{print $2}' /proc/$pid/status) kB"
kill $pid
wait $pid 2>/dev/null || true
