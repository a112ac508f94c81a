#!/usr/bin/env bash
# The PostgreSQL backup and restore of server/README.md ("Backups"), run on
# a throwaway cluster: WAL archived with archive_command, a base backup with
# pg_basebackup, more written after it, then the base backup restored into
# a new data directory with restore_command and recovery.signal. The
# restored store must hold what was written after the base backup.
#
#   postgres_restore_test.sh   (VANTORIA_OPERATOR: the server's program)
set -euo pipefail

operator=${VANTORIA_OPERATOR:?VANTORIA_OPERATOR names the server program}
psql=${PSQL:-psql}
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
dir=/tmp/vantoria-pg-backup-$$-$RANDOM
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
cleanup() {
    if [ -f "$dir/restored/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/restored" -m immediate stop >/dev/null 2>&1 || true
    fi
    bash "$tools/throwaway-postgres.sh" stop "$dir"
}
trap cleanup EXIT

server=$(bash "$tools/throwaway-postgres.sh" start "$dir" archive_mode=on)
sql() { "$psql" -X -q -A -t -v ON_ERROR_STOP=1 -d "$1" -c "$2"; }
archive=$dir/wal-archive
as_owner mkdir -m 0700 "$archive"
sql "$server" "ALTER SYSTEM SET archive_command = 'test ! -f $archive/%f && cp %p $archive/%f'"
sql "$server" "SELECT pg_reload_conf()" >/dev/null
sql "$server" "CREATE DATABASE operator" >/dev/null
store="postgresql://vantoria@/operator?host=$dir"
echo 'a counter password' >"$dir/password"

counter() { "$operator" add-counter --db "$store" --username "$1" --name "Shop $1" --password-file "$dir/password" >/dev/null; }
counter before1

# The base backup, as the README gives it.
as_owner "$bin/pg_basebackup" -d "postgresql://vantoria@/?host=$dir" -D "$dir/base" -Ft -z -c fast
counter after1
"$operator" post-message --db "$store" --message "written after the base backup"
# What follows the base backup reaches the archive once its WAL segment is
# full or switched.
segment=$(sql "$server" "SELECT pg_walfile_name(pg_switch_wal())")
for _ in $(seq 200); do
    [ -f "$archive/$segment" ] && break
    sql "$server" "SELECT pg_sleep(0.05)" >/dev/null
done
[ -f "$archive/$segment" ] || { echo "WAL segment $segment never reached the archive" >&2; exit 1; }
# The original is gone: the restore has only the base backup and the archive.
as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null

# The restore, as the README gives it.
restored=$dir/restored
as_owner mkdir -m 0700 "$restored"
as_owner tar -xzf "$dir/base/base.tar.gz" -C "$restored"
as_owner tar -xzf "$dir/base/pg_wal.tar.gz" -C "$restored/pg_wal"
echo "restore_command = 'cp $archive/%f %p'" | as_owner tee -a "$restored/postgresql.auto.conf" >/dev/null
as_owner touch "$restored/recovery.signal"
# The throwaway cluster takes max_connections from its command line, not
# from the configuration the base backup holds; recovery needs the same.
as_owner "$bin/pg_ctl" -D "$restored" -l "$dir/restored.log" -w \
    -o "-k $dir -c listen_addresses='' -c max_connections=400 -c archive_mode=off" start >/dev/null || { cat "$dir/restored.log" >&2; exit 1; }
# Recovery replays the archive, then the server leaves recovery and takes
# writes.
for _ in $(seq 200); do
    [ "$(sql "$server" "SELECT pg_is_in_recovery()")" = f ] && break
    sql "$server" "SELECT pg_sleep(0.05)" >/dev/null
done

failures=0
expect() {
    if [ "$2" != "$3" ]; then
        echo "FAILED: $1: expected '$2', found '$3'" >&2
        failures=$((failures + 1))
    fi
}
expect "recovery ended" f "$(sql "$server" "SELECT pg_is_in_recovery()")"
expect "the counters" "before1 after1" "$(sql "$store" "SELECT string_agg(username, ' ' ORDER BY id) FROM counters")"
expect "the message" "written after the base backup" "$(sql "$store" "SELECT message FROM messages")"
[ -f "$restored/recovery.signal" ] && expect "recovery.signal removed" gone present
counter restored1 # the restored store takes writes
expect "a counter made on the restored store" 3 "$(sql "$store" "SELECT count(*) FROM counters")"
if [ "$failures" -gt 0 ]; then
    cat "$dir/restored.log" >&2
    exit 1
fi
echo "restored from the base backup and the WAL archive, with the writes made after the base backup"
