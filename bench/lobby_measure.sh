#!/bin/bash
# Measures the whole game in a window under Xvfb, as a player walks it:
# exec to the splash's first drawn frame; CPU while the daily wheel waits
# for its spin; CPU while the lobby sits idle; peak resident memory over
# splash -> wheel -> dashboard -> table -> dashboard.
# Usage: bench/lobby_measure.sh [build/quillane]
#
# Keys are sent through XTest (a small helper compiled here against
# libXtst.so.6); the screens' own default buttons and focus order do the rest.
set -euo pipefail
exe=${1:-build/quillane}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# -noreset: see bench/desktop_measure.sh.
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
print("exec to the splash's first frame: median %.1f ms (min %.1f, max %.1f, n=%d)" % (statistics.median(ms), min(ms), max(ms), len(ms)))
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

# A player who spun the wheel last week: today's wheel shows at launch.
mkdir -p "$work/walk/data"
echo '{"LaunchDate":"1/1/2026 10:00:00 AM"}' > "$work/walk/data/prefs.json"
"$exe" --data-dir "$work/walk" --seed 5 2>/dev/null &
pid=$!
cpu_ns() { cat /proc/$pid/task/*/schedstat | awk '{ns += $1} END {printf "%.0f\n", ns}'; }
measure() {  # label seconds
  local a b t0 t1
  a=$(cpu_ns); t0=$(date +%s.%N)
  sleep "$2"
  b=$(cpu_ns); t1=$(date +%s.%N)
  echo "$1: $(echo "scale=3; ($b-$a)/10000000/($t1-$t0)" | bc) % of a core ($2 s)"
}
sleep 6
measure "the wheel before its spin" 20
"$work/keys" 0 Return 8000 Return 3500 Return   # spin, collect, continue
sleep 6
measure "the dashboard, idle" 20
"$work/keys" 0 Return          # Classic, the default button
sleep 12
"$work/keys" 0 Escape 1500 Tab 300 Return       # leave: Tab from "stay" to "leave"
sleep 5
echo "peak resident memory over splash, wheel, dashboard, table, dashboard: $(awk '/VmHWM/{print $2}' /proc/$pid/status) kB"
grep -o '"chip":"[0-9]*"' "$work/walk/data/prefs.json" | sed 's/^/stored balance after the walk: /' || true
kill $pid
wait $pid 2>/dev/null || true
