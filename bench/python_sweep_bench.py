#!/usr/bin/python3
"""A million-point sweep rated by the Python module into numpy arrays, against mesher-rate
writing the same sweep as csv to /dev/null, on the same number of threads; best of a few runs.

  bench/python_sweep_bench.py [--build build] [--threads N ...] [--runs 3]

Run after `make run` (the release build); prints one line per sweep and thread count with both
times and the ratio.
"""

import argparse
import math
import os
import subprocess
import sys
import time

# A million points each: the pinion speed, which keeps J, and the face width with the pinion
# speed, whose grid also keeps J; and the gear's hob tip radius, which searches J at every point.
SWEEPS = {
    "pinion_rpm": ["pinion_rpm=1:1000000:1"],
    "face_width x pinion_rpm": ["face_width=0.5:3:0.0025", "pinion_rpm=100:10090:10"],
    "gear_hob_tip_radius_factor": ["gear_hob_tip_radius_factor=0.1:0.3:0.0000002"],
}


def values(sweep):
    import numpy as np
    start, stop, step = (float(x) for x in sweep.split("=")[1].split(":"))
    count = math.floor((stop - start) / step + 1e-6) + 1
    return start + np.arange(count, dtype=np.float64) * step


def best(runs, call):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--threads", type=int, nargs="*", default=[1, os.cpu_count() or 1])
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    import mesher

    gs = mesher.GearSet.defaults()
    rate = os.path.join(args.build, "mesher-rate")
    for name, sweeps in SWEEPS.items():
        fields = {sweep.split("=")[0]: values(sweep) for sweep in sweeps}
        points = math.prod(len(v) for v in fields.values())
        vary = [a for sweep in sweeps for a in ("--vary", sweep)]
        for threads in args.threads:
            def cli():
                with open(os.devnull, "wb") as null:
                    subprocess.run([rate, "--defaults", "--threads", str(threads), *vary], stdout=null, check=True)
            cli_time = best(args.runs, cli)
            module_time = best(args.runs, lambda: mesher.sweep(gs, grid=True, threads=threads, **fields))
            print(f"{name:28} {points:8d} points, {threads:2d} threads: mesher-rate csv {cli_time:6.3f} s, "
                  f"mesher.sweep {module_time:6.3f} s, {cli_time / module_time:4.1f}x")


if __name__ == "__main__":
    main()
