#!/usr/bin/env bash
# Instructions per call of the tap callback, counted by callgrind (repeatable, whatever else the
# machine is doing). Usage: bench/tap_instructions.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
command -v valgrind >/dev/null || { echo "valgrind is needed"; exit 1; }
out=$(mktemp -d)
for bench in TapPassesDrag TapPassesClickOverIgnoredApplication TapTriggerPress; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$bench.out" \
    --toggle-collect='velmora::VelmoraController::handleTapEvent*' \
    "$build/tap_bench" --benchmark_filter="^$bench\$" --benchmark_min_time=0.05 >"$out/$bench.txt" 2>/dev/null
  iterations=$(awk -v b="$bench" '$1 == b {print $6}' "$out/$bench.txt")
  calls=$([ "$bench" = TapPassesDrag ] && echo 1 || echo 2)
  total=$(callgrind_annotate "$out/$bench.out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  echo "$bench: $((total / (iterations * calls))) instructions per event ($iterations iterations)"
done
rm -rf "$out"
