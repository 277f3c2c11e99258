#!/usr/bin/env bash
# The deployment stack end to end, in a scratch folder on loopback ports of its own: scripts/stack up,
# its status, requests through the proxy (and a forged forwarded address that must not reach the
# servers), the primary stopped (writes 503, the live-operations reads still answered by the replica),
# the replica promoted (writes move to it), and scripts/stack down leaving nothing running.
#   tests/stack/stack-test.sh [VELMORA_SERVER]      exit 77: nginx or PostgreSQL is not installed
set -euo pipefail
cd "$(dirname "$0")/../.."
repo="$(pwd)"
export VELMORA_SERVER="${1:-${VELMORA_SERVER:-$repo/build/debug/velmora-server}}"
pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ] || [ ! -x "$pg_bin/pg_basebackup" ]; then
  echo "SKIPPED: the PostgreSQL server binaries are not installed (scripts/deps.sh installs them)"
  exit 77
fi
if ! command -v nginx >/dev/null; then
  echo "SKIPPED: nginx is not installed (scripts/deps.sh installs it)"
  exit 77
fi
[ -x "$VELMORA_SERVER" ] || { echo "FAIL: no velmora-server at $VELMORA_SERVER" >&2; exit 1; }

# Ports of our own: a shift under which none of the stack's ports is taken.
listening="$(ss -Htln | awk '{print $4}' | sed 's/.*://' | sort -u)"
taken() { grep -qx "$1" <<<"$listening"; }
base=""
for _ in $(seq 1 50); do
  b=$(((RANDOM % 900 + 50) * 10))
  clash=0
  for p in $((8080 + b)) $((8443 + b)) $((18081 + b)) $((18082 + b)) $((18083 + b)) $((55432 + b)) $((55433 + b)); do
    if taken "$p"; then clash=1; fi
  done
  if [ "$clash" -eq 0 ]; then base=$b; break; fi
done
[ -n "$base" ] || { echo "FAIL: no free set of ports" >&2; exit 1; }
export VELMORA_STACK_PORT_BASE=$base
https="https://127.0.0.1:$((8443 + base))"
dir="$(mktemp -d /tmp/velmora-stack-test.XXXXXX)"
started=$SECONDS
cleanup() {
  bash scripts/stack down "$dir" >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
  echo "FAIL: $*" >&2
  for f in "$dir"/server-1/server.log "$dir"/nginx/error.log "$dir"/pg-1.log "$dir"/pg-2.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; tail -n 15 "$f" >&2; }
  done
  exit 1
}
step() { echo "[$((SECONDS - started)) s] $*"; }
# status CODE of a request through the proxy: status METHOD PATH [BODY] [HEADER]
status() {
  local args=(-sk -o /dev/null -w '%{http_code}' -m 10 -X "$1")
  [ -n "${3:-}" ] && args+=(-H 'Content-Type: application/json' --data "$3")
  [ -n "${4:-}" ] && args+=(-H "$4")
  curl "${args[@]}" "$https$2" || true
}
report='{"episodeId":"4","isCompleted":true,"isPurchased":false,"isFirstAttempt":true,"remoteConfigVersion":"1"}'

step "up (ports shifted by $base)"
bash scripts/stack up "$dir" >"$dir/up.log" 2>&1 || { cat "$dir/up.log" >&2; fail "scripts/stack up"; }
out="$(bash scripts/stack status "$dir")" || { echo "$out"; fail "status after up is not all healthy"; }
echo "$out"
[ "$(grep -c 'healthy' <<<"$out")" -eq 6 ] || fail "status does not show six healthy parts"
grep -q "healthy primary, 1 replica(s) streaming" <<<"$out" || fail "the replica is not streaming"

step "requests through the proxy"
[ "$(status GET /health)" = 200 ] || fail "GET /health through nginx"
[ "$(status POST /updateEpisode "$report" 'X-Forwarded-For: 203.0.113.66')" = 200 ] || fail "an episode report"
# nginx names its own peer: the forged address reaches no server's access log.
sleep 0.2
grep -h '"path":"/updateEpisode"' "$dir"/server-*/access.log | grep -q '"remote":"127.0.0.1"' ||
  fail "the servers do not log the client's address"
if grep -q '203.0.113.66' "$dir"/server-*/access.log; then fail "a forged X-Forwarded-For reached a server"; fi
token="$(cat "$dir/operator-token")"
[ "$(status GET /api/liveops "" "Authorization: Bearer $token")" = 200 ] || fail "live-operations reads"
[ "$(status GET /api/liveops)" = 401 ] || fail "live-operations reads through the proxy need the token"

step "primary stopped"
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
as_pg "$pg_bin/pg_ctl" -D "$dir/pg-1" -m fast -w stop >/dev/null
code=""
for _ in $(seq 1 20); do
  code="$(status POST /updateEpisode "$report")"
  [ "$code" = 503 ] && break
  sleep 0.2
done
[ "$code" = 503 ] || fail "a write with the primary down answered $code, not 503"
[ "$(status GET /api/liveops "" "Authorization: Bearer $token")" = 200 ] ||
  fail "live-operations reads while the primary is down (the replica should answer)"
if bash scripts/stack status "$dir" >"$dir/status-down.txt"; then fail "status is healthy with the primary down"; fi
grep -q "pg-1 .*DOWN" "$dir/status-down.txt" || fail "status does not show the primary down"

step "replica promoted"
bash scripts/stack promote "$dir" || fail "scripts/stack promote"
code=""
for _ in $(seq 1 50); do
  code="$(status POST /updateEpisode "$report")"
  [ "$code" = 200 ] && break
  sleep 0.2
done
[ "$code" = 200 ] || fail "writes after the promotion answered $code"
# Both reports before the failover are there on the new primary (they were streamed to it).
reports="$(as_pg "$pg_bin/psql" -h 127.0.0.1 -p $((55433 + base)) -U velmora -d velmora -tAc 'SELECT count(*) FROM episode_reports')"
[ "$reports" -ge 2 ] || fail "the new primary holds $reports reports, not the 2 sent"
if bash scripts/stack promote "$dir" >/dev/null 2>&1; then fail "a second promote went through"; fi
out="$(bash scripts/stack status "$dir" || true)"
grep -q "pg-2 .*healthy primary" <<<"$out" || { echo "$out"; fail "status does not show pg-2 as the primary"; }
grep -q "pg-1 .*RETIRED" <<<"$out" || { echo "$out"; fail "status does not show pg-1 retired"; }

step "rejoin"
bash scripts/stack rejoin "$dir" || fail "scripts/stack rejoin"
# The rejoined replica catches up and starts streaming a moment after the command returns.
healthy=""
for _ in $(seq 1 50); do
  if out="$(bash scripts/stack status "$dir")"; then healthy=1; break; fi
  sleep 0.2
done
[ -n "$healthy" ] || { echo "$out"; fail "status after rejoin is not all healthy"; }
grep -q "pg-1 .*healthy replica" <<<"$out" || fail "pg-1 did not come back as a replica"

step "down and up again: the stack comes back as it was left"
bash scripts/stack down "$dir" >/dev/null
bash scripts/stack up "$dir" >"$dir/up-again.log" 2>&1 || { cat "$dir/up-again.log" >&2; fail "up after a failover"; }
out="$(bash scripts/stack status "$dir")" || { echo "$out"; fail "status after up again"; }
grep -q "pg-2 .*healthy primary, 1 replica" <<<"$out" || { echo "$out"; fail "pg-2 is no longer the primary"; }
[ "$(status POST /updateEpisode "$report")" = 200 ] || fail "a write after up again"

step "down"
pids=()
for f in "$dir"/server-*/pid "$dir/nginx/nginx.pid"; do pids+=("$(cat "$f")"); done
for d in "$dir"/pg-1 "$dir"/pg-2; do pids+=("$(head -n1 "$d/postmaster.pid")"); done
bash scripts/stack down "$dir" >/dev/null
for pid in "${pids[@]}"; do
  state="$(ps -o stat= -p "$pid" 2>/dev/null || true)"
  if [ -n "$state" ] && [[ "$state" != Z* ]]; then fail "process $pid ($(ps -o cmd= -p "$pid")) is still running after down"; fi
done
for p in $((8080 + base)) $((8443 + base)) $((18081 + base)) $((18082 + base)) $((18083 + base)) $((55432 + base)) $((55433 + base)); do
  if ss -Htln | awk '{print $4}' | grep -q ":$p\$"; then fail "port $p still listens after down"; fi
done
step "passed"
