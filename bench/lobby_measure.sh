#!/bin/bash
# Measures the whole game in a window under Xvfb, as a player walks it:
# exec to the splash's first drawn frame; CPU while the daily wheel waits
# for its spin; CPU while the lobby sits idle with the chip box counting
# down, and once the first box (a minute after launch) is open and animating;
# peak resident memory over splash -> wheel -> dashboard -> table -> dashboard.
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

. "$(dirname "$0")/measure_common.sh"
first_frame_ms "exec to the splash's first frame"
build_keys

# A player who spun the wheel last week: today's wheel shows at launch.
mkdir -p "$work/walk/data"
echo '{"LaunchDate":"1/1/2026 10:00:00 AM"}' > "$work/walk/data/prefs.json"
"$exe" --data-dir "$work/walk" --seed 5 2>/dev/null &
pid=$!
sleep 6
measure "the wheel before its spin" 12
"$work/keys" 0 Return 8000 Return 3500 Return   # spin, collect, continue
sleep 4
# About 34 s after launch: the first box opens at 60 s.
measure "the dashboard, idle, the chip box counting down" 12
sleep 16
measure "the dashboard, the chip box open and animating" 20
"$work/keys" 0 Return          # Classic, the default button
sleep 12
"$work/keys" 0 Escape 1500 Tab 300 Return       # leave: Tab from "stay" to "leave"
sleep 5
echo "peak resident memory over splash, wheel, dashboard, table, dashboard: $(awk '/VmHWM/{print $2}' /proc/$pid/status) kB"
grep -o '"chip":"[0-9]*"' "$work/walk/data/prefs.json" | sed 's/^/stored balance after the walk: /' || true
kill $pid
wait $pid 2>/dev/null || true
