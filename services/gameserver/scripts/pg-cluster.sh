#!/usr/bin/env bash
# A private PostgreSQL cluster in a directory of its own, for tests, benchmarks and trying the
# server on several processes. Debian's initdb and pg_ctl run as the postgres system user when this
# runs as root (PostgreSQL refuses to run as root); the cluster listens on a Unix socket inside the
# directory only, so it meets no other cluster's port.
#
#   pg-cluster.sh start DIR [--fast] [--if-installed]   initdb (when DIR has no cluster) and start
#   pg-cluster.sh stop DIR [--keep]                      stop; removes DIR unless --keep
#   pg-cluster.sh restart DIR                            stop and start again, keeping the data
#
# After start, DIR/conninfo holds the libpq connection string of the cluster's "postgres" database.
# --fast turns off the disk syncs (tests only: a crash of the machine loses the data).
# --if-installed: without PostgreSQL, write the reason to DIR/skipped and exit 0, so the tests that
# need the cluster can say why they are skipped.
set -euo pipefail

usage() { sed -n '2,16p' "$0" >&2; exit 2; }
[ $# -ge 2 ] || usage
command=$1
dir=$2
shift 2
fast=0 ifInstalled=0 keep=0
for arg in "$@"; do
  case $arg in
    --fast) fast=1 ;;
    --if-installed) ifInstalled=1 ;;
    --keep) keep=1 ;;
    *) echo "pg-cluster.sh: unknown option $arg" >&2; usage ;;
  esac
done

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
running() { [ -f "$dir/data/postmaster.pid" ] && as_owner "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; }

start() {
  mkdir -p "$dir"
  rm -f "$dir/skipped"
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    local reason="PostgreSQL is not installed (no initdb under /usr/lib/postgresql/*/bin)"
    if [ $ifInstalled -eq 1 ]; then
      echo "$reason" > "$dir/skipped"
      echo "pg-cluster.sh: $reason: skipping"
      exit 0
    fi
    echo "pg-cluster.sh: $reason" >&2
    exit 1
  fi
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  if running; then as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null; fi
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    rm -rf "$dir/data" "$dir/sock"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    local syncs=""
    [ $fast -eq 1 ] && syncs=$'fsync = off\nsynchronous_commit = off\nfull_page_writes = off'
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir/sock'
max_connections = 300
max_pred_locks_per_transaction = 256
shared_buffers = 256MB
$syncs
CONF
  fi
  as_owner mkdir -p "$dir/sock"
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -w -t 60 start >/dev/null ||
    { tail -n 20 "$dir/data/server.log" >&2; exit 1; }
  echo "host=$dir/sock user=postgres dbname=postgres" > "$dir/conninfo"
  echo "pg-cluster.sh: PostgreSQL running in $dir ($(cat "$dir/conninfo"))"
}

stop() {
  if [ -n "$bin" ] && running; then as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null; fi
  rm -f "$dir/conninfo"
  if [ $keep -eq 0 ]; then rm -rf "$dir"; fi
  echo "pg-cluster.sh: PostgreSQL in $dir stopped"
}

case $command in
  start) start ;;
  stop) stop ;;
  restart) keep=1; stop; start ;;
  *) usage ;;
esac
