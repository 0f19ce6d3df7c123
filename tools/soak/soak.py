#!/usr/bin/env python3
"""Runs the soak program (an hour of game time by default) and prints its memory curve: start,
middle and end, plus every sample. Fails when the program does (error lines, stuck state, or
memory after the warm-up growing past --max-growth-mb)."""
import argparse
import os
import re
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("--binary", default="build/bin/skyhaul")
parser.add_argument("--game-seconds", type=float, default=3600)
parser.add_argument("--seed", type=int, default=1)
parser.add_argument("--max-growth-mb", type=float, default=64)
args = parser.parse_args()
soak = os.path.join(os.path.dirname(args.binary), "soak")
with tempfile.TemporaryDirectory(prefix="skyhaul-soak-") as data:
    run = subprocess.run([soak, "--game-seconds", str(args.game_seconds), "--seed", str(args.seed),
                          "--data-dir", data, "--max-growth-mb", str(args.max_growth_mb)],
                         capture_output=True, text=True)
print(run.stdout, end="")
print(run.stderr, end="", file=sys.stderr)
curve = [(float(t), float(m)) for t, m in re.findall(r"t=\s*([\d.]+) s\s+rss=\s*([\d.]+) MiB", run.stdout)]
if curve:
    mid = curve[len(curve) // 2]
    print(f"memory curve: start {curve[0][1]:.1f} MiB (t={curve[0][0]:.0f} s), "
          f"middle {mid[1]:.1f} MiB (t={mid[0]:.0f} s), end {curve[-1][1]:.1f} MiB (t={curve[-1][0]:.0f} s)")
sys.exit(run.returncode)
