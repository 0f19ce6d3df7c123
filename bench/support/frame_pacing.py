#!/usr/bin/env python3
"""Frame pacing of a run from its replay (the recorder writes each frame's step when it changes).

    python3 bench/support/frame_pacing.py RUN.replay [--from SECONDS]

Prints the frame-time histogram, its median, 99th percentile and worst frame, and the fixed steps
per frame the run's frames give without a step limit and with the program's limit (3 a frame,
up to 0.1 s owed), worked out as the engine's clock works them out.
"""
import sys

FIXED = 0.02
MAX_SCALED = 1.0 / 3.0


def frames_of(path, start):
    out, dt, t = [], None, None
    lines = open(path).read().splitlines()
    times = []
    for line in lines:
        if not line or line.startswith('#'):
            continue
        parts = line.split()
        if len(parts) >= 3 and parts[1] == 'dt':
            times.append((float(parts[0]), float(parts[2])))
    # A dt line starts a frame whose step differs from the previous one; frames between repeat it.
    for i, (t, dt) in enumerate(times):
        end = times[i + 1][0] if i + 1 < len(times) else None
        n = 1 if end is None else max(1, round((end - t) / dt))
        out.extend([(t + k * dt, dt) for k in range(n)])
    return [dt for (t, dt) in out if t >= start]


def steps(frames, limit, owed):
    acc, counts = 0.0, []
    for f in frames:
        acc += min(f, MAX_SCALED)
        n = 0
        while acc + 1e-9 >= FIXED and (limit == 0 or n < limit):
            acc -= FIXED
            n += 1
        acc = max(acc, 0.0)
        if limit and acc > owed:
            acc = owed
        counts.append(n)
    return counts


def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(p / 100.0 * len(s)))]


def main():
    path = sys.argv[1]
    start = float(sys.argv[sys.argv.index('--from') + 1]) if '--from' in sys.argv else 0.0
    frames = frames_of(path, start)
    ms = [f * 1000 for f in frames]
    print(f"frames {len(ms)}  median {pct(ms, 50):.2f} ms  p99 {pct(ms, 99):.2f} ms  max {max(ms):.2f} ms")
    edges = [0, 8, 12, 16, 17, 20, 25, 33, 50, 100, 1e9]
    for lo, hi in zip(edges, edges[1:]):
        n = sum(1 for v in ms if lo <= v < hi)
        label = f"{lo:g}-{hi:g} ms" if hi < 1e9 else f">= {lo:g} ms"
        print(f"  {label:>12} {n:6d} {'#' * min(60, (60 * n) // max(1, len(ms)))}")
    for name, limit in (("no limit", 0), ("limit 3", 3)):
        c = steps(frames, limit, 0.1)
        hist = {k: c.count(k) for k in sorted(set(c))}
        print(f"  steps a frame, {name}: " + ", ".join(f"{k}: {v}" for k, v in hist.items()) + f"  (max {max(c)})")


main()
