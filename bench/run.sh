#!/usr/bin/env bash
# Builds the release tree and prints every benchmark figure in one run: the battle frame (health
# labels on, as in the game) against the bare physics step, and the same frame drawn by the software
# renderer into an off-screen canvas; a whole simulated run through episode 1; BigAmount arithmetic
# side by side with the JavaScript peer (break_infinity.js, run from a temporary copy of its
# benchmark) and checked against the peer's own results; notation, the profile save and flush; the
# window's start to its first shown frame and its peak memory (under xvfb-run, when it is installed);
# and, with VELMORA_BENCH_BUILD=1, a clean debug build and the README's test command on two cores
# (taskset -c 0,1, without ccache, in a copy of the tree: about a quarter of an hour). Every timed
# figure is the median of VELMORA_BENCH_REPS repetitions (default 5). VELMORA_BENCH_CPU=N pins both
# sides to one core, which a shared machine needs for steady figures. VELMORA_PEER_BENCH names the
# peer's folder when it is not ../shared/peer-bench next to the checkout. Extra arguments go to the
# benchmark binary (for example --benchmark_filter=BigAmount).
set -euo pipefail
cd "$(dirname "$0")/.."

reps="${VELMORA_BENCH_REPS:-5}"
pin=()
if [[ -n "${VELMORA_BENCH_CPU:-}" ]]; then pin=(taskset -c "$VELMORA_BENCH_CPU"); fi

cmake --preset release >/dev/null
cmake --build --preset release -j"$(( $(nproc) < 4 ? $(nproc) : 4 ))" --target velmora-bench velmora-sim velmora >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The peer, from a temporary copy (its folder may be read-only and must stay clean).
peer_dir="${VELMORA_PEER_BENCH:-}"
if [[ -z "$peer_dir" ]]; then
  for candidate in ../shared/peer-bench ../../shared/peer-bench; do
    if [[ -f "$candidate/bi_bench.js" ]]; then peer_dir="$candidate"; break; fi
  done
fi
peer_out="$work/peer.txt"
: >"$peer_out"
agreement="the peer benchmark was not found (set VELMORA_PEER_BENCH)"
if [[ -n "$peer_dir" ]] && command -v node >/dev/null && command -v npm >/dev/null; then
  cp -r "$peer_dir/." "$work/peer"
  if (cd "$work/peer" && npm ci --silent --no-audit --no-fund >/dev/null 2>&1); then
    for ((r = 0; r < reps; ++r)); do (cd "$work/peer" && "${pin[@]}" node bi_bench.js) >>"$peer_out"; done
    (cd "$work/peer" && node bi_bench.js --dump "$work/cases.txt")
    if ./build/release/velmora-bench --peer-cases "$work/cases.txt" >"$work/agreement.txt"; then
      agreement="ok"
    else
      agreement="DISAGREES"
    fi
  else
    agreement="npm ci failed in the peer's copy"
  fi
fi

json="$work/bench.json"
"${pin[@]}" ./build/release/velmora-bench --benchmark_format=console --benchmark_out="$json" \
  --benchmark_out_format=json --benchmark_repetitions="$reps" "$@"

python3 - "$json" "$peer_out" "$agreement" "$work/agreement.txt" <<'PY'
import json, math, os, statistics, sys

data = json.load(open(sys.argv[1]))
runs = {}
for b in data["benchmarks"]:
    if b.get("run_type", "iteration") == "iteration" and "error_occurred" not in b:
        runs.setdefault(b["name"].split("/repeats:")[0], []).append(b)

def median(name, field="real_time"):
    rows = runs.get(name)
    if not rows:
        return None
    values = [r[field] for r in rows if field in r]
    return statistics.median(values) if values else None

def us(name):
    rows = runs.get(name)
    if not rows:
        return None
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[rows[0]["time_unit"]]
    return median(name) * scale

def verdict(ok):
    return "met" if ok else "NOT met"

reps = max((len(v) for v in runs.values()), default=0)
print()
print(f"Medians of {reps} repetitions.")
print()
print("Battle frame (1/60 s: every character's logic with its health label, physics stepper, projectiles) vs")
print("bare Box2D step (0.02 s), 600 frames a repetition after the armies meet; physics share measured inside")
print("the frames; 'drawn' adds the software renderer painting the scene into an off-screen 540 x 960 canvas")
print(f"{'characters':>10}  {'frame us':>10}  {'step us':>10}  {'frame/step':>10}  {'physics':>8}  {'Box2D':>6}  "
      f"{'drawn us':>10}  target")
frames, steps = {}, {}
for n, target in ((100, 2.0), (300, 1.5), (1000, None)):
    f = us(f"BM_BattleFrame/characters:{n}/iterations:600")
    s = us(f"BM_BattleBox2DStep/characters:{n}/iterations:600")
    if f is None or s is None:
        continue
    frames[n], steps[n] = f, s
    share = median(f"BM_BattleFrame/characters:{n}/iterations:600", "physics_share")
    solver = median(f"BM_BattleFrame/characters:{n}/iterations:600", "solver_share")
    drawn = us(f"BM_BattleFrameDrawn/characters:{n}/iterations:200")
    drawn_text = f"{drawn:>10.1f}" if drawn is not None else f"{'-':>10}"
    goal = f"<= {target}x: {verdict(f / s <= target)}" if target else ""
    print(f"{n:>10}  {f:>10.1f}  {s:>10.1f}  {f / s:>10.2f}  {100 * share:>7.0f}%  {100 * solver:>5.0f}%  "
          f"{drawn_text}  {goal}")
bare = us("BM_BattleFrameNoLabels/characters:300/iterations:600")
if bare is not None and 300 in steps:
    print(f"  300 characters without health labels (as the simulator plays): {bare:.1f} us, "
          f"{bare / steps[300]:.2f}x the step")
drawn300 = us("BM_BattleFrameDrawn/characters:300/iterations:200")
if drawn300 is not None:
    draw_share = median("BM_BattleFrameDrawn/characters:300/iterations:200", "drawing_share")
    print(f"  drawing is {100 * draw_share:.0f}% of a drawn 300-character frame "
          f"({1e6 / drawn300:.0f} drawn frames per second)")
if 100 in frames and 1000 in frames:
    grow_f = math.log(frames[1000] / frames[100]) / math.log(10)
    grow_s = math.log(steps[1000] / steps[100]) / math.log(10)
    print(f"  growth 100 -> 1000: frame ~N^{grow_f:.2f}, step ~N^{grow_s:.2f} "
          f"(frame no faster than the step: {verdict(grow_f <= grow_s + 0.05)})")

run_name = next((n for n in runs if n.startswith("BM_SimulatedRun")), None)
if run_name:
    rate = median(run_name, "sim_per_wall_second")
    print()
    print(f"Whole simulated 30-level run (run {median(run_name, 'run'):.0f} of a carried profile, the first to clear "
          f"episode 1): {us(run_name) / 1e6:.2f} s wall, {median(run_name, 'sim_seconds'):.0f} simulated s, "
          f"{rate:.0f} simulated s per wall s (>= 400: {verdict(rate >= 400)}), "
          f"physics {100 * median(run_name, 'physics_share'):.0f}% of it")

peer = {}
for line in open(sys.argv[2]):
    parts = line.split()
    if len(parts) >= 2:
        peer.setdefault(parts[0], []).append(float(parts[1]))
print()
print("BigAmount vs break_infinity.js: 65 536 pairs (mantissa 1..10, exponent 0..300), ns per operation")
print(f"{'':>10}  {'ours':>8}  {'peer':>8}  {'peer/ours':>9}  target")
for op, name, target in (("add", "BM_BigAmountAdd", 20), ("mul", "BM_BigAmountMultiply", 20),
                         ("div", "BM_BigAmountDivide", 20), ("cmp", "BM_BigAmountCompare", None),
                         ("pow", "BM_BigAmountPowReal", 10)):
    ours = median(f"{name}", "ns_per_op")
    if ours is None:
        continue
    theirs = statistics.median(peer[op]) if op in peer else None
    if theirs is None:
        print(f"{op:>10}  {ours:>8.2f}  {'-':>8}")
        continue
    ratio = theirs / ours
    # The comparison has no target: ours is a couple of cycles, and the game compares one pair at a time.
    goal = f">= {target}x: {verdict(ratio >= target)}" if target else "(no target)"
    print(f"{op:>10}  {ours:>8.2f}  {theirs:>8.1f}  {ratio:>8.1f}x  {goal}")
print(f"  agreement with the peer's results: {sys.argv[3]}")
if os.path.exists(sys.argv[4]):
    for line in open(sys.argv[4]):
        print("  " + line.rstrip())

print()
print("Notation and profile")
for name, label, target in (("BM_Notate", "Notate, 1000 and up", 100), ("BM_NotateBelowThousand", "Notate, below 1000", 250)):
    t = us(name)
    if t is not None:
        print(f"  {label:<36} {1000 * t:>10.1f} ns   <= {target} ns: {verdict(1000 * t <= target)}")
for name, label in (("BM_ProfileSave", "profile save (memory store)"),
                    ("BM_ProfileSaveInBurst", "profile save in a burst (waits)"),
                    ("BM_ProfileSaveAndFlushToDisk", "profile save + flush (SQLite)")):
    t = us(name)
    if t is not None:
        print(f"  {label:<36} {t:>10.1f} us")

others = [n for n in runs if n.startswith(("BM_PhysicsStep", "BM_OverlapCircle", "BM_BigAmountPowInt"))]
if others:
    print()
    print("Other figures")
    for n in others:
        print(f"  {n:<50} {us(n):>12.2f} us")
PY

# Start-up: from starting the program to its first frame on the screen of a virtual display, with a
# fresh data folder (the first start) and again with the same folder (every later start). The
# virtual display runs with -noreset: a desktop's X server keeps its keymap, while a resetting Xvfb
# compiles it again for each new sole client, about 0.1 s that is not the game's.
echo
echo "Window start to first shown frame (median of $reps, --report-first-frame under xvfb-run)"
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1080x1920x24 -noreset" python3 - "$reps" "$work/startup" "${pin[@]}" \
    ./build/release/velmora <<'PY' || echo "  not measured (the window did not start)"
import os, statistics, subprocess, sys, time
reps, folder, command = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
def start(data):
    began = time.time()
    out = subprocess.run(command + ["--frames", "2", "--report-first-frame", "--data-dir", data],
                         capture_output=True, text=True).stdout
    shown = [l for l in out.splitlines() if l.startswith("first frame shown at ")]
    return float(shown[0].split()[-1]) - began if shown else None
first, later = [], []
for r in range(reps):
    data = os.path.join(folder, str(r))
    first.append(start(data))
    later.append(start(data))
for label, values in (("first start (fresh data folder)", first), ("later start", later)):
    values = [v for v in values if v is not None]
    if not values:
        print(f"  {label:<36} not measured")
        continue
    m = statistics.median(values)
    print(f"  {label:<36} {m:>7.3f} s   <= 0.1 s: {'met' if m <= 0.1 else 'NOT met'}")
PY
else
  echo "  not measured (no xvfb-run; install xvfb)"
fi

# Peak memory of the game: 1500 frames of autoplay, in a window of a virtual display and headless.
# One run each: the peak resident set hardly moves between runs.
peak_mb() {
  { "$@" 2>&1 >/dev/null || true; } | awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}
echo
echo "Peak memory, 1500 frames of autoplay (maximum resident set, /usr/bin/time -v)"
if [[ -x /usr/bin/time ]]; then
  printf "  %-52s %7s MB\n" "headless" \
    "$(peak_mb /usr/bin/time -v ./build/release/velmora --headless --autoplay --frames 1500 --data-dir "$work/headless")"
  if command -v xvfb-run >/dev/null; then
    for renderer in auto gpu; do
      mb="$(peak_mb xvfb-run -a -s "-screen 0 1080x1920x24" /usr/bin/time -v ./build/release/velmora --autoplay \
        --frames 1500 --renderer "$renderer" --data-dir "$work/window-$renderer")"
      case "$renderer" in
        auto) label="window under Xvfb (--renderer auto: software)"
              goal="   < 100 MB: $(awk -v m="$mb" 'BEGIN { print (m != "" && m < 100) ? "met" : "NOT met" }')" ;;
        *) label="window under Xvfb, --renderer gpu (Mesa on the CPU)"; goal="" ;;
      esac
      printf "  %-52s %7s MB%s\n" "$label" "$mb" "$goal"
    done
  else
    echo "  window: not measured (no xvfb-run; install xvfb)"
  fi
else
  echo "  not measured (no /usr/bin/time; install the time package)"
fi

# A clean debug build and the README's test command on two cores, without ccache, in a copy of the
# tree (its own build folder, so the checkout's builds are left alone). Long: only when asked.
echo
echo "Build on two cores (taskset -c 0,1, no ccache, clean debug build, then scripts/test)"
if [[ "${VELMORA_BENCH_BUILD:-0}" == "1" ]]; then
  copy="$work/tree"
  mkdir -p "$copy"
  git ls-files -z | xargs -0 cp --parents -t "$copy"
  (
    cd "$copy"
    unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
    cmake --preset debug >/dev/null
    began=$(date +%s.%N)
    taskset -c 0,1 cmake --build --preset debug -j2 >"$work/build.log" 2>&1 || { echo "  the build failed"; exit 0; }
    built=$(date +%s.%N)
    taskset -c 0,1 bash scripts/test >"$work/test.log" 2>&1 || echo "  some tests failed (see the log)"
    tested=$(date +%s.%N)
    awk -v b="$began" -v m="$built" -v t="$tested" 'BEGIN {
      printf "  %-36s %7.1f min   <= 5 min: %s\n", "clean debug build", (m - b) / 60, ((m - b) <= 300 ? "met" : "NOT met")
      printf "  %-36s %7.1f s     <= 17 s: %s\n", "README test command (scripts/test)", t - m, ((t - m) <= 17 ? "met" : "NOT met")
    }'
  )
else
  echo "  not measured (VELMORA_BENCH_BUILD=1 measures them; about a quarter of an hour)"
fi
