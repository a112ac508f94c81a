#!/usr/bin/env bash
# Fuzzes targets for a while: fuzz/run.sh SECONDS [TARGET...] (all by
# default), one after another. Build them first with
# tools/prepare-sanitized.sh. New inputs go to build-sanitized/fuzz/work/,
# findings to build-sanitized/fuzz/findings/; a finding, once fixed, is
# copied into fuzz/corpus/<target>/ so that every test run replays it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(ls fuzz/corpus))

build=build-sanitized/fuzz
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
    mkdir -p "$build/work/$target"
    log="$build/findings/$target.log"
    status=0
    "$build/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$build/work/$target" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    if [ "$status" -eq 0 ]; then
        echo "$target: ${runs:-?} runs in ${seconds} s, ${coverage:-cov: ?}, no findings"
    else
        echo "$target: FINDING after ${runs:-?} runs (exit $status), see $log"
    fi
done
