#!/bin/bash
# Instructions of one robots-only Classic table through the real controllers
# (the simulator's play_table, boot and exit left out), counted by callgrind:
# the controller-driven table's target is at most 10 million.
# Usage: bench/table_instructions.sh [build/quillane]   (a RelWithDebInfo build; needs Debian's valgrind)
set -euo pipefail
exe=${1:-build/quillane}
command -v valgrind >/dev/null || { echo "table_instructions: needs valgrind (apt-get install valgrind)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --toggle-collect='eng::Simulator::play_table()' \
  --callgrind-out-file="$work/out" "$exe" --sim 1 --seed 7 --data-dir "$work/data" >/dev/null 2>"$work/log"
ir=$(awk '/^summary:|^totals:/ {print $2; exit}' "$work/out")
if [ "${ir:-0}" = 0 ]; then
  echo "table_instructions: $exe has no eng::Simulator::play_table() to count in (build RelWithDebInfo)" >&2
  exit 1
fi
echo "instructions per controller-driven Classic table (--sim 1 --seed 7): $ir (target: at most 10000000)"
