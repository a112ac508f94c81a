#!/usr/bin/env bash
# Installs what the terminal needs (Debian packages, the pinned npm packages)
# and builds everything into build/. Safe to run again: it installs only what
# is missing and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
    grep -v -e '^#' -e '^$' tools/debian-packages.txt | while read -r package; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || echo "$package"
    done
}

missing=$(missing_packages)
# Node.js may come from elsewhere than Debian; take Debian's only when absent.
command -v npm >/dev/null 2>&1 || missing="$missing nodejs npm"
if [ -n "${missing// /}" ]; then
    echo "Installing Debian packages:" $missing
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi

if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    echo "Installing npm packages from package-lock.json"
    npm ci --no-audit --no-fund
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
