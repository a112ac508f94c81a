#!/usr/bin/env bash
# A PostgreSQL cluster of the tests' own, in a folder, reached only through a
# Unix socket in that folder: nothing on the machine is used or disturbed.
#
#   throwaway-postgres.sh start DIR [NAME=VALUE]...
#                                     creates and starts it; prints the
#                                     connection URI and writes it to DIR/uri;
#                                     each NAME=VALUE is a setting of the
#                                     server (a benchmark's shared_buffers)
#   throwaway-postgres.sh stop DIR    stops it and removes DIR
#
# The server refuses to run as root, so under root (as in CI) the cluster
# belongs to the package's unprivileged `postgres` user. Every local
# connection is trusted: the socket lives in DIR and the data are scratch.
set -euo pipefail

command=${1:-}
dir=${2:-}
if [ -z "$command" ] || [ -z "$dir" ]; then
    echo "usage: $0 start DIR [NAME=VALUE]... | stop DIR" >&2
    exit 2
fi
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ]; then
    echo "PostgreSQL is not installed (Debian's postgresql package)" >&2
    exit 1
fi

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$command" in
start)
    for setting in "${@:3}"; do
        case "$setting" in
        *[!a-zA-Z0-9_.=]* | *=*=* | =* | *=) ;;
        *=*) continue ;;
        esac
        echo "$0: a setting is NAME=VALUE in letters, digits, _ and .: $setting" >&2
        exit 2
    done
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    chmod 0755 "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    as_owner "$bin/initdb" -D "$dir/data" -U vantoria --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    # Room for every test's server instances with their connections at once.
    options="-k $dir -c listen_addresses='' -c max_connections=400 -c shared_buffers=128MB"
    # Later settings of the same name win.
    for setting in "${@:3}"; do options="$options -c $setting"; done
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o "$options" start >/dev/null
    uri="postgresql://vantoria@/postgres?host=$dir"
    echo "$uri" >"$dir/uri"
    echo "$uri"
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start DIR [NAME=VALUE]... | stop DIR" >&2
    exit 2
    ;;
esac
