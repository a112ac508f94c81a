#!/usr/bin/env bash
# Builds the server, the printer program and the fuzz targets with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitized/
# (run tools/prepare.sh first: it installs what this needs).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

cmake -S . -B build-sanitized -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVANTORIA_SANITIZE=ON -DVANTORIA_BUILD_HOST=OFF >/dev/null
cmake --build build-sanitized -j"$(nproc)"
