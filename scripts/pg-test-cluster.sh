#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the backend's tests: made in DIR, listening only on a unix socket
# inside DIR (no TCP port), owned by an unprivileged user when run as root (PostgreSQL refuses root).
#   eval "$(scripts/pg-test-cluster.sh start DIR)"   # prints: export VELMORA_TEST_PG_URL=...
#   scripts/pg-test-cluster.sh stop DIR
set -euo pipefail
cmd="${1:-}"
dir="${2:-}"
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "PostgreSQL server binaries not found (install the postgresql package)" >&2
  exit 1
fi
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}
case "$cmd" in
  start)
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres: "$dir"
      if ! runuser -u postgres -- test -w "$dir"; then
        echo "$dir is not reachable for the postgres user (is a parent folder private?)" >&2
        exit 1
      fi
    fi
    if ! as_owner "$bindir/initdb" -D "$dir/data" -U velmora -A trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1; then
      cat "$dir/initdb.log" >&2
      exit 1
    fi
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-c listen_addresses='' -k $dir -c fsync=off -c max_connections=200" start >/dev/null
    as_owner "$bindir/createdb" -h "$dir" -U velmora velmora_test
    echo "export VELMORA_TEST_PG_URL='postgresql://velmora@/velmora_test?host=$dir'"
    ;;
  stop)
    if [ -d "$dir/data" ]; then
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
