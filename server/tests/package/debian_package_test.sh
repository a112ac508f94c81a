#!/usr/bin/env bash
# The server's Debian package as `cpack -G DEB` makes it from a built tree:
# its control fields and scripts, its files, and its systemd unit as
# `systemd-analyze verify` reads it, with the program the package unpacked.
# A unit that names a program the package lacks, or a misspelt setting,
# must fail that check: the test breaks the unit twice to prove it.
#
#   debian_package_test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
work=$(mktemp -d /tmp/vantoria-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
packages=("$work"/out/*.deb)
[ ${#packages[@]} -eq 1 ] || { echo "expected one package, got: ${packages[*]}" >&2; exit 1; }
deb=${packages[0]}
echo "built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vantoria-operator ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[[ "$(field Version)" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "Version is $(field Version)"
for needed in adduser libsqlite3 libpq5 libsodium libc6; do
    [[ "$(field Depends)" == *"$needed"* ]] || fail "Depends lacks $needed: $(field Depends)"
done
[ -n "$(field Maintainer)" ] || fail "no Maintainer"

# The files: exactly the server's, no host, no printer.
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sort >"$work/files"
office=()
if [ -d "$(dirname "$0")/../../office" ]; then office=(./usr/share/vantoria-operator/office/); fi
expected=(./etc/vantoria-operator/options ./usr/bin/vantoria-operator ./usr/lib/systemd/system/vantoria-operator.service)
grep -v '^./usr/share/vantoria-operator/office/' "$work/files" >"$work/files.rest" || true
if ! diff <(printf '%s\n' "${expected[@]}") "$work/files.rest" >&2; then fail "the package's files differ"; fi
for folder in "${office[@]}"; do
    grep -q "^$folder" "$work/files" || fail "the back office's pages are missing"
done

dpkg-deb --control "$deb" "$work/control"
[ "$(cat "$work/control/conffiles")" = /etc/vantoria-operator/options ] || fail "conffiles: $(cat "$work/control/conffiles")"
grep -q 'adduser --system' "$work/control/postinst" || fail "postinst makes no system user"
for script in postinst prerm postrm; do
    [ -x "$work/control/$script" ] || fail "$script is not executable"
    sh -n "$work/control/$script" || fail "$script is not valid sh"
done

root="$work/root"
dpkg-deb --extract "$deb" "$root"
"$root/usr/bin/vantoria-operator" help | grep -q '^  backup ' || fail "the packaged program does not run"
unit=usr/lib/systemd/system/vantoria-operator.service
# The options file defines the variable the unit passes to serve, and it
# names a store in the unit's state directory.
variable=$(sed -n 's/^ExecStart=.* serve \$\([A-Z_]*\)$/\1/p' "$root/$unit")
[ -n "$variable" ] || fail "ExecStart passes no options variable"
grep -Eq "^$variable=\".*--db /var/lib/vantoria-operator/" "$root/etc/vantoria-operator/options" ||
    fail "the options file sets no $variable with a store in /var/lib/vantoria-operator"
for setting in ProtectSystem=strict ProtectHome=yes NoNewPrivileges=yes PrivateTmp=yes PrivateDevices=yes \
    'RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX' StateDirectory=vantoria-operator CapabilityBoundingSet= \
    User=vantoria-operator EnvironmentFile=/etc/vantoria-operator/options; do
    grep -qxF "$setting" "$root/$unit" || fail "the unit lacks $setting"
done

# Verified against the system's units (the unpacked tree has none of the
# targets the unit is ordered after) with the program at its unpacked path;
# anything systemd-analyze says is a fault. The unit's text comes on stdin.
verify() {
    mkdir -p "$work/check"
    sed "s|^ExecStart=/|ExecStart=$root/|" >"$work/check/vantoria-operator.service"
    systemd-analyze verify "$work/check/vantoria-operator.service" 2>&1
}
if ! said=$(verify <"$root/$unit") || [ -n "$said" ]; then fail "systemd-analyze verify: $said"; fi
if sed 's|^ExecStart=/usr/bin/|ExecStart=/usr/sbin/|' "$root/$unit" | verify >/dev/null; then
    fail "verify passed a unit whose program is missing"
fi
if [ -z "$(sed 's|^ProtectSystem=|ProtectSytem=|' "$root/$unit" | verify)" ]; then
    fail "verify said nothing of a misspelt setting"
fi

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "package, files, control, scripts and unit: all as they should be"
