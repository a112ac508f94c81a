#!/usr/bin/env bash
# Runs the suites of build-sanitized/ (tools/prepare-sanitized.sh): the
# server's and the printer's suites under the sanitizers, and every fuzz
# target over its corpus. More arguments go to CTest (-R server, ...).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/leaks.supp:print_suppressions=0"
ctest --test-dir build-sanitized --output-on-failure -j2 "$@"
