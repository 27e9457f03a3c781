#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build: run.sh [seconds per target] [target …] (default 20 s,
# every target). Each target starts from its seeds (fuzz-seeds/<target>) and grows its corpus in
# fuzz-corpus/<target>; findings land in fuzz-findings/<target>/. Fails when any target reports.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${FUZZ_BUILD_DIR:-build-fuzz}"
SECS="${1:-20}"
shift || true
if [ $# -gt 0 ]; then targets=("$@"); else
  targets=()
  for f in "$BUILD"/fuzz_*; do
    n=$(basename "$f")
    [ -x "$f" ] && [ "$n" != fuzz_seeds ] && targets+=("${n#fuzz_}")
  done
fi

failed=()
printf '%-14s %12s %8s %10s\n' target executions seconds exec/s
for t in "${targets[@]}"; do
  corpus="$BUILD/fuzz-corpus/$t" findings="$BUILD/fuzz-findings/$t" log="$BUILD/fuzz-logs/$t.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  # A slow input is a finding too: a walk over a damaged file that never ends shows as a timeout.
  start=$(date +%s.%N)
  if "$BUILD/fuzz_$t" -max_total_time="$SECS" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$BUILD/fuzz-seeds/$t" >"$log" 2>&1; then
    ok=1
  else
    ok=0
  fi
  end=$(date +%s.%N)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  rate=$(awk -v r="$runs" -v s="$secs" 'BEGIN { if (r ~ /^[0-9]+$/ && s > 0) printf "%d", r / s; else print "?" }')
  printf '%-14s %12s %8s %10s\n' "$t" "$runs" "$secs" "$rate"
  if [ "$ok" -eq 0 ]; then
    failed+=("$t")
    echo "---- $t failed; its log: $log; the input: $(ls "$findings" | head -1)"
    grep -E 'ERROR|oracle failed|runtime error|SUMMARY|Test unit written' "$log" | head -20 || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets with findings: ${failed[*]}"
  exit 1
fi
