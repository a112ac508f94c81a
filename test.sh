#!/usr/bin/env bash
# Builds everything and runs every test suite; the last lines are CTest's summary.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash tools/prepare.sh
ctest --test-dir build --output-on-failure -j2
