#!/usr/bin/env bash
# Kill test: kill -9 at random moments of a simulator that saves its store
# (--sim with --data-dir saves after every table and more), then of two
# simulators started together on one data folder, and after each kill checks
# that every store file left in the folder is whole: prefs.json, when there
# is one, is a JSON object, and no start found a store it had to move aside
# (prefs.json.corrupt-*). A second simulator on a folder already in use may
# be refused (it exits non-zero at once, saying so) or may run; both are
# accepted, and the files are checked either way.
# Usage: bench/kill_test.sh [build/quillane] [KILLS (300)] [PAIRS (150)]
# Exits non-zero when any store file was found broken.
set -euo pipefail
exe=$(realpath "${1:-build/quillane}")
kills=${2:-300}
pairs=${3:-150}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillane-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Whole: absent, or a JSON object. Prints "absent", "whole" or what is wrong.
judge() {
  python3 - "$1" <<'PY'
import json, os, sys
p = sys.argv[1]
if not os.path.exists(p):
    print("absent"); sys.exit()
data = open(p, "rb").read()
try:
    doc = json.loads(data.decode("utf-8"))
    print("whole" if isinstance(doc, dict) else f"not an object ({len(data)} bytes)")
except ValueError as e:
    print(f"broken ({len(data)} bytes: {e})")
PY
}

# A random pause of 0 to 400 ms: the kill lands in the start-up, the first
# table or the run of saves after it.
pause() { sleep "0.$(printf '%03d' $((RANDOM % 400)))"; }

# Bash reports each killed job on stderr; the script's own lines go to fd 3.
exec 3>&2 2>/dev/null
bad=0
leftovers() { find "$1/data" -maxdepth 1 -name 'prefs.json?*' ! -name 'prefs.json.corrupt-*' 2>/dev/null | wc -l; }
corrupt() { find "$1/data" -maxdepth 1 -name 'prefs.json.corrupt-*' 2>/dev/null | wc -l; }

check_store() {
  local dir="$1" what="$2" verdict
  verdict=$(judge "$dir/data/prefs.json")
  case "$verdict" in
    whole) whole=$((whole + 1)) ;;
    absent) absent=$((absent + 1)) ;;
    *)
      echo "kill test: $what: prefs.json $verdict" >&3
      bad=$((bad + 1)); broken=$((broken + 1))
      rm -f "$dir/data/prefs.json"  # counted once: the next start would only find it again
      ;;
  esac
  if (($(corrupt "$dir") > 0)); then
    echo "kill test: $what: a start found the store unreadable and moved it aside" >&3
    bad=$((bad + 1)); broken=$((broken + 1))
    find "$dir/data" -maxdepth 1 -name 'prefs.json.corrupt-*' -delete
  fi
}

# --- one simulator, one folder kept across all kills: each start loads what the last one left.
dir="$work/one"
whole=0 absent=0 broken=0
for ((i = 1; i <= kills; i++)); do
  "$exe" --sim 1000000 --seed "$i" --data-dir "$dir" >/dev/null 2>&1 &
  pid=$!
  pause
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_store "$dir" "kill $i"
done
echo "kill test: $kills kills of one simulator: store whole $whole, absent $absent, broken $broken;" \
  "stray files beside the store at the end: $(leftovers "$dir")"

# --- two simulators started together on one folder, killed at random moments each.
dir="$work/two"
whole=0 absent=0 broken=0 ran=0 refused=0 refusal=""
for ((i = 1; i <= pairs; i++)); do
  "$exe" --sim 1000000 --seed "$i" --data-dir "$dir" >/dev/null 2>"$work/err1" &
  p1=$!
  "$exe" --sim 1000000 --seed "$((i + 100000))" --data-dir "$dir" >/dev/null 2>"$work/err2" &
  p2=$!
  pause
  kill -9 "$p1" 2>/dev/null || true
  pause
  kill -9 "$p2" 2>/dev/null || true
  for k in 1 2; do
    p=$p1
    ((k == 2)) && p=$p2
    if wait "$p" 2>/dev/null; then code=0; else code=$?; fi
    # 137: killed; any other code: it ended by itself before the kill (a refusal).
    if ((code == 137)); then
      ran=$((ran + 1))
    else
      refused=$((refused + 1))
      [[ -z "$refusal" ]] && refusal="exit $code: $(head -c 300 "$work/err$k" | head -n 1)"
    fi
  done
  check_store "$dir" "pair $i"
done
echo "kill test: $pairs pairs on one folder: $ran ran until killed, $refused ended by themselves" \
  "(refused); store whole $whole, absent $absent, broken $broken;" \
  "stray files beside the store at the end: $(leftovers "$dir")"
[[ -n "$refusal" ]] && echo "kill test: the first that ended by itself said: $refusal"

if ((bad > 0)); then
  echo "kill test: FAILED: $bad broken store files" >&3
  exit 1
fi
echo "kill test: every store file left was whole"
