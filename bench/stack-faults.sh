#!/usr/bin/env bash
# Faults under load through the proxy of scripts/stack (it must be up), on loopback, bounded in time:
#   restart    the primary stopped 4 s into a paced wrk run and started again 4 s later
#   failover   the primary killed (immediate stop) 4 s in, the replica promoted 1 s later, and a
#              new replica made afterwards (scripts/stack rejoin)
#   purchases  under the same paced load, BENCH_PURCHASES signed purchases sent by 24 clients at BENCH_PURCHASE_RATE a second in
#              all, each retried on no answer or a 5xx (as a client must), one velmora-server killed
#              (SIGKILL) a third of the way; then the database is counted: each recorded once, none lost
# Meanwhile a probe sends an episode report every 10 ms and reads /api/liveops every 50 ms and
# tells, per kind, which answers came when.
#   bench/stack-faults.sh [restart|failover|purchases ...]   DIR: $VELMORA_STACK_DIR, else build/stack
#   BENCH_SECONDS=14 BENCH_RATE=5000 BENCH_CONNECTIONS=256 BENCH_PURCHASES=1500 BENCH_PURCHASE_RATE=500
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
dir="${VELMORA_STACK_DIR:-$repo/build/stack}"
shift_by="${VELMORA_STACK_PORT_BASE:-0}"
url="https://127.0.0.1:$((8443 + shift_by))"
seconds="${BENCH_SECONDS:-14}"
rate="${BENCH_RATE:-5000}"
connections="${BENCH_CONNECTIONS:-256}"
purchases="${BENCH_PURCHASES:-1500}"
purchase_rate="${BENCH_PURCHASE_RATE:-500}"
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(restart failover purchases)
pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
pg_ports=($((55432 + shift_by)) $((55433 + shift_by)))
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/deps.sh)" >&2; exit 1; }
curl -sfk "$url/health" >/dev/null || { echo "no stack answers at $url (scripts/stack up)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
writer() { # index of the cluster that takes writes
  local i
  for i in 0 1; do
    [ "$(as_pg "$pg_bin/psql" -h 127.0.0.1 -p "${pg_ports[$i]}" -U velmora -d postgres -tAc 'SELECT pg_is_in_recovery()' 2>/dev/null)" = f ] &&
      { echo "$i"; return 0; }
  done
  return 1
}
event() { echo "$1 $(date +%s.%N)" >>"$work/events"; }

cat >"$work/probe.py" <<'PY'
# Episode reports every 10 ms and live-operations reads every 50 ms for SECONDS; then, per kind, the
# answers by status and when the ones that were not 200 came, against the events of the run.
import http.client, json, ssl, sys, threading, time
host, port, seconds, token, events_file = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4], sys.argv[5]
ctx = ssl.create_default_context(); ctx.check_hostname = False; ctx.verify_mode = ssl.CERT_NONE
log, lock, end = [], threading.Lock(), time.time() + seconds
report = json.dumps({"episodeId": "9", "isCompleted": True, "isPurchased": False, "isFirstAttempt": False,
                     "remoteConfigVersion": "1"})
def run(kind, every, method, path, body, headers):
    conn = None
    while time.time() < end:
        t = time.time()
        try:
            if conn is None: conn = http.client.HTTPSConnection(host, port, context=ctx, timeout=5)
            conn.request(method, path, body, headers)
            r = conn.getresponse(); r.read(); status = r.status
        except Exception:
            status, conn = 0, None
        with lock: log.append((t, kind, status))
        time.sleep(max(0, every - (time.time() - t)))
threads = [threading.Thread(target=run, args=("write", 0.01, "POST", "/updateEpisode", report,
                                               {"Content-Type": "application/json"})),
           threading.Thread(target=run, args=("read", 0.05, "GET", "/api/liveops", None,
                                              {"Authorization": "Bearer " + token}))]
for t in threads: t.start()
for t in threads: t.join()
events = {}
for line in open(events_file):
    name, at = line.split(); events.setdefault(name, float(at))
start = min(t for t, _, _ in log)
print("events: " + ", ".join("%s at %.2f s" % (n, at - start) for n, at in sorted(events.items(), key=lambda e: e[1])))
for kind in ("write", "read"):
    rows = sorted((t, s) for t, k, s in log if k == kind)
    counts = {}
    for _, s in rows: counts[s] = counts.get(s, 0) + 1
    bad = [t for t, s in rows if s != 200]
    text = "%s: %d requests, %s" % (kind, len(rows), ", ".join("%s x%d" % (s if s else "no answer", n)
                                                               for s, n in sorted(counts.items())))
    if bad: text += "; not 200 from %.2f s to %.2f s" % (bad[0] - start, bad[-1] - start)
    print(text)
PY

cat >"$work/purchases.py" <<'PY'
# Sends the purchases of FILE (one request body a line) with 24 clients; a request that gets no answer
# or a 5xx is sent again (0.2 s apart, 20 tries at most), RATE purchases a second in all. Prints how
# each ended.
import http.client, json, ssl, sys, threading, time
host, port, path, rate = sys.argv[1], int(sys.argv[2]), sys.argv[3], float(sys.argv[4])
bodies = [l.strip() for l in open(path) if l.strip()]
ctx = ssl.create_default_context(); ctx.check_hostname = False; ctx.verify_mode = ssl.CERT_NONE
outcome, lock, nxt, retried = {}, threading.Lock(), [0], [0]
t0 = time.time()
def worker():
    conn = None
    while True:
        with lock:
            if nxt[0] >= len(bodies): return
            i = nxt[0]; nxt[0] += 1
        time.sleep(max(0, t0 + i / rate - time.time()))
        tries = 0
        while True:
            tries += 1
            try:
                if conn is None: conn = http.client.HTTPSConnection(host, port, context=ctx, timeout=5)
                conn.request("POST", "/verifyInAppPurchase", bodies[i], {"Content-Type": "application/json"})
                r = conn.getresponse(); text = r.read(); status = r.status
            except Exception:
                status, conn = 0, None
            if status == 200:
                code = json.loads(text).get("Code")
                # 409: an earlier try (the client's, or the proxy's sent on to another server) was
                # recorded and its answer lost: granted once, not twice.
                outcome[i] = ("granted" if code == 200 else
                              "already recorded by an earlier try" if code == 409 else "refused %s" % code)
                break
            if (status == 0 or status >= 500) and tries < 20:
                with lock: retried[0] += 1
                time.sleep(0.2); continue
            outcome[i] = "failed %d" % status
            break
threads = [threading.Thread(target=worker) for _ in range(24)]
for t in threads: t.start()
for t in threads: t.join()
counts = {}
for o in outcome.values(): counts[o] = counts.get(o, 0) + 1
print("purchases: %d sent in %.1f s, %d tries sent again; %s" % (len(bodies), time.time() - t0, retried[0],
      ", ".join("%s %d" % kv for kv in sorted(counts.items()))))
PY

load_and_probe() { # runs wrk and the probe for $seconds in the background
  : >"$work/events"
  VELMORA_BENCH_DELAY_MS=$((connections * 1000 / rate)) wrk -t4 -c"$connections" -d"${seconds}s" --timeout 5s \
    -s bench/mixed.lua "$url" >"$work/wrk.out" 2>&1 &
  wrk_pid=$!
  python3 "$work/probe.py" 127.0.0.1 "${url##*:}" "$seconds" "$(cat "$dir/operator-token")" "$work/events" \
    >"$work/probe.out" 2>&1 &
  probe_pid=$!
}
finish() {
  wait "$wrk_pid" "$probe_pid" || true
  printf 'wrk: '; tail -n1 "$work/wrk.out"
  cat "$work/probe.out"
}

for scenario in "${scenarios[@]}"; do
  case "$scenario" in
    restart)
      echo "== primary restart under load ($connections connections paced at $rate/s, ${seconds}s)"
      w="$(writer)"
      load_and_probe
      sleep 4
      event stop
      as_pg "$pg_bin/pg_ctl" -D "$dir/pg-$((w + 1))" -m fast -w stop >/dev/null
      event stopped
      sleep 4
      event start
      bash scripts/stack up "$dir" >/dev/null
      event started
      finish
      ;;
    failover)
      echo "== failover under load ($connections connections paced at $rate/s, ${seconds}s)"
      w="$(writer)"
      load_and_probe
      sleep 4
      event kill
      as_pg "$pg_bin/pg_ctl" -D "$dir/pg-$((w + 1))" -m immediate -w stop >/dev/null
      sleep 1
      event promote
      bash scripts/stack promote "$dir"
      event promoted
      finish
      bash scripts/stack rejoin "$dir"
      ;;
    purchases)
      echo "== $purchases purchases, one velmora-server killed a third of the way"
      run="bench-$(date +%s)"
      python3 - "$dir/store_private_key.pem" "$run" "$purchases" >"$work/bodies" <<'PY'
import base64, json, subprocess, sys
key, run, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
for i in range(n):
    tid = "%s-%05d" % (run, i)
    payload = json.dumps({"orderId": tid, "productId": "velmora.epicpack", "purchaseTime": 1800000000000 + i,
                          "purchaseToken": "token-" + tid})
    sig = subprocess.run(["openssl", "dgst", "-sha256", "-sign", key], input=payload.encode(),
                         capture_output=True, check=True).stdout
    receipt = json.dumps({"Store": "VelmoraStandInStore", "TransactionID": tid, "Payload": payload,
                          "Signature": base64.b64encode(sig).decode(), "Subscription": False})
    print(json.dumps({"type": "google", "transactionId": tid, "receipt": receipt}))
PY
      # Under the paced load of the other scenarios (and its probe), from 2 s into it.
      load_and_probe
      sleep 2
      python3 "$work/purchases.py" 127.0.0.1 "${url##*:}" "$work/bodies" "$purchase_rate" >"$work/purchases.out" 2>&1 &
      sender=$!
      # A third of the way: when the database holds a third of them.
      for _ in $(seq 1 300); do
        done_so_far="$(as_pg "$pg_bin/psql" -h 127.0.0.1 -p "${pg_ports[$(writer)]}" -U velmora -d velmora -tAc \
          "SELECT count(*) FROM purchases WHERE transaction_id LIKE '$run-%'" 2>/dev/null || echo 0)"
        [ "$done_so_far" -ge $((purchases / 3)) ] && break
        sleep 0.05
      done
      victim="$(cat "$dir/server-2/pid")"
      event kill
      kill -KILL "$victim"
      echo "velmora-server-2 (pid $victim) killed with $done_so_far purchases recorded"
      wait "$sender" || true
      cat "$work/purchases.out"
      finish
      as_pg "$pg_bin/psql" -h 127.0.0.1 -p "${pg_ports[$(writer)]}" -U velmora -d velmora -tAc \
        "SELECT 'database: ' || count(*) || ' purchases recorded, ' || count(DISTINCT transaction_id) || ' distinct, ' ||
                count(DISTINCT purchase_token) || ' distinct tokens' FROM purchases WHERE transaction_id LIKE '$run-%'"
      bash scripts/stack up "$dir" >/dev/null
      ;;
    *) echo "unknown scenario $scenario" >&2; exit 2 ;;
  esac
done
