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

. "$(dirname "$0")/measure_common.sh"
first_frame_ms "exec to first frame"
build_keys

"$exe" --data-dir "$work/idle" --seed 5 2>/dev/null &
pid=$!
"$work/keys" 3500 Return 11000 1 300 Return 3000 1 300 Return   # Classic from the lobby, then bid (twice, in case the panel came late)
sleep 6
measure "waiting for the player's card" 20
echo "peak resident memory: $(awk '/VmHWM/{print $2}' /proc/$pid/status) kB"
kill $pid
wait $pid 2>/dev/null || true
