#!/usr/bin/env bash
# Builds the release tree and prints every benchmark figure in one run: the battle frame against
# the bare physics step, a whole simulated run, BigAmount arithmetic and notation, and the profile
# save and flush. Extra arguments go to the benchmark binary (for example --benchmark_repetitions=3).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target velmora-bench velmora-sim >/dev/null

json="$(mktemp)"
trap 'rm -f "$json"' EXIT
./build/release/velmora-bench --benchmark_format=console --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 - "$json" <<'PY'
import json, sys

data = json.load(open(sys.argv[1]))
rows = {b["name"]: b for b in data["benchmarks"] if b.get("run_type", "iteration") == "iteration"}

def us(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
    return b["real_time"] * scale

print()
print("Battle frame (1/60 s: every character's logic, physics stepper, projectiles) vs bare Box2D step (0.02 s)")
print(f"{'characters':>10}  {'frame us':>10}  {'step us':>10}  {'frame/step':>10}  {'physics share':>13}")
for n in (100, 300, 1000):
    f = rows.get(f"BM_BattleFrame/characters:{n}")
    s = rows.get(f"BM_BattleBox2DStep/characters:{n}")
    if not f or not s:
        continue
    # A 1/60 s frame runs 5 physics steps in 6 frames on average.
    share = 100.0 * (5 / 6) * us(s) / us(f)
    print(f"{n:>10}  {us(f):>10.1f}  {us(s):>10.1f}  {us(f) / us(s):>10.2f}  {share:>12.0f}%")

run = next((b for name, b in rows.items() if name.startswith("BM_SimulatedRun")), None)
if run:
    print()
    print(f"Whole simulated 30-level run (run {run['run']:.0f} of a carried profile, the first to clear episode 1): "
          f"{us(run) / 1e6:.2f} s wall, {run['sim_seconds']:.0f} simulated s, "
          f"{run['sim_per_wall_second']:.0f} simulated s per wall s")

groups = [("Economy (BigAmount, notation, profile save and flush)", ("BM_BigAmount", "BM_Notate", "BM_Profile")),
          ("Physics alone (synthetic crowds)", ("BM_PhysicsStep", "BM_OverlapCircle"))]
for title, prefixes in groups:
    print()
    print(title)
    for name, b in rows.items():
        if name.startswith(prefixes):
            print(f"  {name:<50} {b['real_time']:>12.1f} {b['time_unit']}")
PY
