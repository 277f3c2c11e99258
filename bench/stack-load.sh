#!/usr/bin/env bash
# Load through the proxy of scripts/stack (it must be up), on loopback, bounded in time: mixed
# endpoints (episode reports, conversions, health) with wrk at each connection count, paced at
# BENCH_RATE requests/s in all (each connection waits between its requests), then flat out; then a
# slowloris of BENCH_SLOW connections dripping header bytes while /health is timed; then the paced
# run of 256 connections again with BENCH_SLOW_CLIENTS dripping clients held open beside it.
#   bench/stack-load.sh    BENCH_SECONDS=10 BENCH_CONNECTIONS="256 1024" BENCH_RATE=5000 BENCH_SLOW=64
#                          BENCH_SLOW_CLIENTS=200
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${BENCH_SECONDS:-10}"
connection_counts="${BENCH_CONNECTIONS:-256 1024}"
slow="${BENCH_SLOW:-64}"
rate="${BENCH_RATE:-5000}"
url="${BENCH_URL:-https://127.0.0.1:8443}"
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/deps.sh)" >&2; exit 1; }
curl -sfk "$url/health" >/dev/null || { echo "no stack answers at $url (scripts/stack up)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for c in $connection_counts; do
  printf 'mixed, %4d connections, paced at %d/s, %ss: ' "$c" "$rate" "$seconds"
  VELMORA_BENCH_DELAY_MS=$((c * 1000 / rate)) wrk -t4 -c"$c" -d"${seconds}s" --timeout 5s -s bench/mixed.lua "$url" 2>&1 |
    tail -n1
  printf 'mixed, %4d connections, flat out, %ss: ' "$c" "$seconds"
  wrk -t4 -c"$c" -d"${seconds}s" --timeout 5s -s bench/mixed.lua "$url" 2>&1 | tail -n1
done

cat >"$work/slowloris.py" <<'PY'
# SLOW connections each send a header byte a second for the run; /health is timed meanwhile.
import socket, ssl, sys, time, urllib.request
slow, seconds, host, port = int(sys.argv[1]), int(sys.argv[2]), "127.0.0.1", int(sys.argv[3])
ctx = ssl.create_default_context(); ctx.check_hostname = False; ctx.verify_mode = ssl.CERT_NONE
held = []
for _ in range(slow):
    s = ctx.wrap_socket(socket.create_connection((host, port), timeout=5), server_hostname="localhost")
    s.send(b"GET /health HTTP/1.1\r\nHost: x\r\n")
    held.append(s)
times, end = [], time.time() + seconds
while time.time() < end:
    for s in list(held):
        try:
            s.send(b"X")
        except OSError:
            held.remove(s)
    t = time.time()
    urllib.request.urlopen("https://%s:%d/health" % (host, port), context=ctx, timeout=5).read()
    times.append((time.time() - t) * 1000)
    time.sleep(1)
times.sort()
print("slowloris %d connections: /health max %.1f ms, median %.1f ms over %d probes; %d slow connections "
      "still open at the end" % (slow, times[-1], times[len(times) // 2], len(times), len(held)))
PY
python3 "$work/slowloris.py" "$slow" "$((seconds > 12 ? seconds : 12))" "${url##*:}"

slow_clients="${BENCH_SLOW_CLIENTS:-200}"
if [ "$slow_clients" -gt 0 ]; then
  # The dripping clients are opened first and kept dripping for the whole run.
  python3 "$work/slowloris.py" "$slow_clients" "$((seconds + 4))" "${url##*:}" >"$work/slow.out" 2>&1 &
  slow_pid=$!
  sleep 2
  printf 'mixed,  256 connections, paced at %d/s, %ss, beside %d dripping clients: ' "$rate" "$seconds" "$slow_clients"
  VELMORA_BENCH_DELAY_MS=$((256 * 1000 / rate)) wrk -t4 -c256 -d"${seconds}s" --timeout 5s -s bench/mixed.lua "$url" 2>&1 |
    tail -n1
  wait "$slow_pid" || true
  cat "$work/slow.out"
fi
