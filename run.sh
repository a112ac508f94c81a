#!/usr/bin/env bash
# Builds everything, starts the local reference operator server in demo mode
# and opens the terminal against it. Closing the terminal stops the server.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash tools/prepare.sh

dist="$PWD/build/dist"
state="${XDG_DATA_HOME:-$HOME/.local/share}/vantoria-operator"
mkdir -p "$state"
children=()
cleanup() { for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

# The demo operator keeps Indian time, and a terminal compares draw times
# with its computer's clock: both run on Indian time, whatever this
# machine's zone.
export TZ=Asia/Kolkata

if [ -x "$dist/vantoria-operator" ]; then
    "$dist/vantoria-operator" serve --listen 127.0.0.1:8765 --db "$state/demo.db" \
        --allow-origin app://localhost --demo &
    children+=($!)
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: the terminal runs on the virtual display :99."
    Xvfb :99 -screen 0 1366x768x24 -nolisten tcp &
    children+=($!)
    export DISPLAY=:99
    sleep 1
fi
# Chromium's sandbox cannot run as root; a normal user keeps it.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

cd "$dist"
./vantoria
