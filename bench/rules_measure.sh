#!/bin/bash
# The rules mode's figures: instructions per round under callgrind (the
# benchmark's rounds: deal, four robot bids, 52 robot plays, trick winners,
# points), and rounds a second on 1, 2, 4 and all threads.
# Usage: bench/rules_measure.sh [build-dir]   (an optimised build with QUILLANE_BENCH=ON, as build/ is)
set -euo pipefail
dir=${1:-build}
bench="$dir/bench_rules"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$work/cg" --collect-atstart=no --toggle-collect='*Table::Play*' \
  "$bench" --benchmark_filter='BM_Round$' --benchmark_min_time=0.05 > /dev/null 2> "$work/err"
python3 - "$work/cg" <<'PY'
import re, subprocess, sys
out = subprocess.run(["callgrind_annotate", "--inclusive=yes", sys.argv[1]], capture_output=True, text=True).stdout
total = int(re.search(r"([\d,]+) \(100.0%\)\s+PROGRAM TOTALS", out).group(1).replace(",", ""))
# Every collected instruction is inside Table::Play, one call a round.
tree = subprocess.run(["callgrind_annotate", "--tree=caller", sys.argv[1]], capture_output=True, text=True).stdout
calls = sum(int(n.replace(",", "")) for n in re.findall(r"<.*BM_Round.*?\(([\d,]+)x\)", tree))
print("instructions per rules round: %d (%d rounds under callgrind)" % (total // max(calls, 1), calls))
PY

"$bench" --benchmark_filter='BM_Round' --benchmark_min_time=1 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "_median" || true
