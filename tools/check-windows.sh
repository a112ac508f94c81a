#!/usr/bin/env bash
# Checks the printer program's Windows side as far as Linux can: the units
# that need no Cairo or Pango (RAW documents through the print spooler, the
# choice of printer, documents through a printer's driver, wide paths, the
# ESC/POS device and job builder) are cross-compiled with mingw-w64 together
# with their tests, and run under Wine in a throwaway prefix, where the
# spooler prints to printers whose port is a file. The ESC/POS job the Linux
# printer program writes for a ticket must come out of that spooler byte for
# byte. The drawing itself on a printer (Cairo's Win32 printing surface)
# needs Cairo built for Windows and is compiled only by a Windows build.
#
# Installs nothing (tools/debian-packages.txt lists mingw-w64 and Wine;
# tools/prepare.sh installs them) and leaves nothing behind. Uses the Linux
# build in build/ (or BUILD_DIR), building only the printer program in it.
# JOBS sets the compiler's parallel jobs (default: all processors).
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$(pwd)
build_dir=${BUILD_DIR:-$repo/build}
jobs=${JOBS:-$(nproc)}

fail() {
    echo "check-windows: $*" >&2
    exit 1
}

command -v x86_64-w64-mingw32-g++-posix >/dev/null || fail "mingw-w64 is missing: run tools/prepare.sh"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
if [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
    fail "Wine (wine64) is missing: run tools/prepare.sh"
fi
[ -f "$build_dir/CMakeCache.txt" ] || fail "no Linux build in $build_dir: run tools/prepare.sh first"

work=$(mktemp -d /tmp/check-windows.XXXXXX)
export WINEPREFIX=$work/wine-prefix WINEARCH=win64 WINEDEBUG=-all
# No display, and no offer to install Mono or Gecko into the prefix.
unset DISPLAY WAYLAND_DISPLAY
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    if [ -d "$WINEPREFIX" ]; then
        "$wineserver" -k 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The Windows name of a file of this machine (Wine's drive Z: is /).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

echo "== Linux printer program: the ESC/POS job of a Marathi ticket"
cmake --build "$build_dir" --target vantoria-printer -j"$jobs" >/dev/null
installed="$build_dir/dist/resources/printer"
mkdir -p "$work/linux-printer"
cp "$installed/printer.exe" "$work/linux-printer/"
cp -r "$installed/fonts" "$work/linux-printer/"
echo '{"paper_width_dots": 576, "output": "escpos", "escpos": {"device": "job.bin", "cut": true}}' \
    >"$work/linux-printer/printer.json"
ticket='{"company_name":"Vantoria","date":"18-12-2026","draw_time":"03:30 PM","ticket_id":"4711023",'
ticket+='"ticket_time":"03:12 PM","counter_name":"काउंटर 7","bazar_name":"कल्याण","total_points":"120",'
ticket+='"table":["12 x 10","345 x 20","7 x 90"],"game_time":["Kalyan Open"]}'
"$work/linux-printer/printer.exe" "$(printf '%s' "$ticket" | base64 -w0)" marathi
linux_job="$work/linux-printer/job.bin"
echo "   $(stat -c %s "$linux_job") bytes"

echo "== mingw-w64: the Windows units and their tests"
cmake -S printer/tests/windows -B "$work/windows-build" -DCMAKE_BUILD_TYPE= \
    -DCMAKE_TOOLCHAIN_FILE="$repo/tools/windows/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$work/windows-build" -j"$jobs" >/dev/null
# The program runs from a folder named in Devanagari: it must still find itself.
program_folder="$work/परीक्षण"
mkdir -p "$program_folder"
cp "$work/windows-build/vantoria_printer_windows_tests.exe" "$program_folder/"

# A Wine program that hangs is ended after this long (the whole run takes
# well under a minute); the prefix's server goes with the prefix.
wine_limit=${WINE_TIME_LIMIT:-180}

echo "== Wine: a new prefix"
timeout "$wine_limit" "$wine" wineboot --init >/dev/null 2>&1 || fail "wineboot did not set up the prefix"
timeout "$wine_limit" "$wineserver" -w

echo "== Wine: the tests, printing through Wine's spooler to file ports"
VANTORIA_LINUX_ESCPOS_JOB=$(windows_path "$linux_job") timeout "$wine_limit" \
    "$wine" "$program_folder/vantoria_printer_windows_tests.exe" --gtest_color=no
echo
echo "Checked under Wine $("$wine" --version): RAW documents byte for byte through the spooler"
echo "(named printer, default printer, missing printer); the Linux program's ESC/POS job built"
echo "alike by the Windows build and spooled unchanged; documents through a printer's driver,"
echo "a page for each sheet, dropped when unfinished; wide paths for files, fonts, the ESC/POS"
echo "capture and the program's own folder."
