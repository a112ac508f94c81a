#!/usr/bin/env bash
# Builds everything and runs every test suite; the last lines are the summary
# of the sanitized build's suites.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash tools/prepare.sh
# ESLint, Prettier and clang-format over the code.
bash tools/lint.sh
bash tools/prepare-sanitized.sh
ctest --test-dir build --output-on-failure -j2
# The printer program's Windows side, cross-compiled and run under Wine.
bash tools/check-windows.sh
# The server and the printer again under the sanitizers, and the fuzz
# targets over their corpora.
bash tools/test-sanitized.sh
