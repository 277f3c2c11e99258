#!/usr/bin/env bash
# Load on velmora-server over loopback with wrk: purchase verifications (signed receipts, mostly
# replays after the first round, each one still checked and written for) and episode reports.
# Each kind runs twice: paced at BENCH_RATE requests/s (each connection waits between its requests;
# our bar: p99 <= 20 ms at 1000/s), then flat out (as fast as the server answers). Prints
# requests/s, p50 and p99, and fails when any answer was a 5xx.
#   bench/server-load.sh [extra velmora-server flags, e.g. --database postgresql://...]
#   BENCH_SECONDS=10 BENCH_RATE=1000 BENCH_CONNECTIONS=16 BENCH_THREADS=2
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${BENCH_SECONDS:-10}"
connections="${BENCH_CONNECTIONS:-16}"
threads="${BENCH_THREADS:-2}"
unique="${BENCH_UNIQUE:-300}"
rate="${BENCH_RATE:-1000}"
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release -j"${BENCH_JOBS:-6}" --target velmora-server >/dev/null

work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$work/store.pem" 2>/dev/null
openssl pkey -in "$work/store.pem" -pubout -out "$work/store.pub.pem"

# Signed verification bodies, one JSON text a line: the receipt is a JSON text inside a JSON string.
for i in $(seq 1 "$unique"); do
  id="GPA.bench.$i"
  payload="{\"orderId\":\"$id\",\"productId\":\"velmora.gem1\",\"purchaseTime\":1700000000000,\"purchaseToken\":\"bench-$i\"}"
  sig="$(printf '%s' "$payload" | openssl dgst -sha256 -sign "$work/store.pem" | base64 -w0)"
  esc_payload="${payload//\"/\\\"}"
  receipt="{\"Store\":\"VelmoraStandInStore\",\"TransactionID\":\"$id\",\"Payload\":\"$esc_payload\",\"Signature\":\"$sig\",\"Subscription\":false}"
  esc_receipt="${receipt//\\/\\\\}"
  esc_receipt="${esc_receipt//\"/\\\"}"
  printf '{"type":"google","transactionId":"%s","receipt":"%s"}\n' "$id" "$esc_receipt"
done >"$work/verify.bodies"
for i in $(seq 1 30); do
  printf '{"episodeId":"%d","isCompleted":%s,"isPurchased":false,"isFirstAttempt":true,"remoteConfigVersion":"1"}\n' \
    "$((i % 10 + 1))" "$([ $((i % 3)) -eq 0 ] && echo true || echo false)"
done >"$work/episode.bodies"

cat >"$work/load.lua" <<'LUA'
-- Cycles through the request bodies of one file and counts the answers by class.
local path = os.getenv("VELMORA_BENCH_PATH")
local bodies = {}
for line in io.lines(os.getenv("VELMORA_BENCH_BODIES")) do bodies[#bodies + 1] = line end
local i = 0
local threads = {}
local pause = tonumber(os.getenv("VELMORA_BENCH_DELAY_MS") or "0")
ok, client, server = 0, 0, 0

function setup(thread) table.insert(threads, thread) end

function request()
  i = i % #bodies + 1
  return wrk.format("POST", path, { ["Content-Type"] = "application/json; charset=UTF-8" }, bodies[i])
end

function delay() return pause end

function response(status, headers, body)
  if status >= 500 then server = server + 1 elseif status >= 400 then client = client + 1 else ok = ok + 1 end
end

function done(summary, latency, requests)
  local o, c, s = 0, 0, 0
  for _, t in ipairs(threads) do o = o + t:get("ok"); c = c + t:get("client"); s = s + t:get("server") end
  io.write(string.format("RESULT rps=%.0f p50=%.2f p99=%.2f ok=%d 4xx=%d 5xx=%d errors=%d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    o, c, s, summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
LUA

./build/release/velmora-server --port 0 --data-dir "$work/data" --store-public-key "$work/store.pub.pem" \
  --access-log "$work/access.log" "$@" >"$work/stdout" 2>"$work/stderr" &
server_pid=$!
port=""
for _ in $(seq 1 100); do
  port="$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$work/stdout" 2>/dev/null | grep -o '[0-9]*$' || true)"
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { cat "$work/stderr" >&2; echo "the server did not start" >&2; exit 1; }

failed=0
printf '%-22s %-10s %10s %10s %10s %8s %6s %6s\n' "request" "load" "req/s" "p50 ms" "p99 ms" "2xx" "4xx" "5xx"
for run in "verify paced" "episode paced" "verify flat" "episode flat"; do
  kind="${run% *}"
  mode="${run#* }"
  path=/verifyInAppPurchase
  [ "$kind" = episode ] && path=/updateEpisode
  pause=0
  load="flat out"
  if [ "$mode" = paced ]; then
    # Each connection waits this long after an answer; a millisecond goes to the answer itself.
    pause=$((connections * 1000 / rate - 1))
    [ "$pause" -lt 0 ] && pause=0
    load="${rate}/s"
  fi
  line="$(VELMORA_BENCH_DELAY_MS="$pause" VELMORA_BENCH_PATH="$path" VELMORA_BENCH_BODIES="$work/$kind.bodies" \
    wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency -s "$work/load.lua" "http://127.0.0.1:$port" |
    grep '^RESULT')"
  val() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<" $line"; }
  printf '%-22s %-10s %10s %10s %10s %8s %6s %6s\n' "$path" "$load" "$(val rps)" "$(val p50)" "$(val p99)" "$(val ok)" "$(val 4xx)" "$(val 5xx)"
  if [ "$(val 5xx)" != "0" ] || [ "$(val errors)" != "0" ]; then failed=1; fi
done
echo "database: $(grep -o 'database [a-z]* ready' "$work/stderr" | head -1)"
if [ "$failed" -ne 0 ]; then echo "some answers were 5xx or failed" >&2; exit 1; fi
