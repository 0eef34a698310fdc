#!/usr/bin/python3
"""A million-point sweep rated by the Python module into numpy arrays, against mesher-rate
writing the same sweep as csv to /dev/null, on the same number of threads, in pairs.

  bench/python_sweep_bench.py [--build build] [--threads N ...] [--runs 7]
  bench/python_sweep_bench.py --build build-bench --against ../base/build-bench [--threads 1]

Run after `make run` (the release build). The two run in turn (module, mesher-rate, module, ...),
so that a machine whose speed drifts moves both; each line gives the median of each one's times,
the median of the pairs' ratios (mesher-rate's time over the module's) and the module's points
per second. With --against, the module of --build runs in turn with the module of another build
(of another checkout, say the main line before a change), each in a process of its own that
stays up for the whole run; the ratio is the other's time over this one's. For the sweep of the
pinion speed on one thread it also times, in this process, the pitting powers of both members by
AGMA 218.01's formula in numpy float64 over the same speeds (the set's other terms taken from one
rating of the module), and gives the module's time over numpy's.
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time

# A million points each: the pinion speed, which keeps J; the face width with the pinion speed,
# whose grid also keeps J; the pinion speed with a designer's factors at a load in SI units; and
# the gear's hob tip radius, which searches J at every point.
SWEEPS = {
    "pinion_rpm": (["pinion_rpm=1:1000000:1"], {}),
    "face_width x pinion_rpm": (["face_width=0.5:3:0.0025", "pinion_rpm=100:10090:10"], {}),
    "pinion_rpm, factors, load, si": (["pinion_rpm=1:1000000:1"],
                                      {"units": "si", "power": 0.9, "life_hours": 20000, "reliability": 0.999,
                                       "application_factor": 1.25}),
    "gear_hob_tip_radius_factor": (["gear_hob_tip_radius_factor=0.1:0.3:0.0000002"], {}),
}


def values(sweep):
    import numpy as np
    start, stop, step = (float(x) for x in sweep.split("=")[1].split(":"))
    count = math.floor((stop - start) / step + 1e-6) + 1
    return start + np.arange(count, dtype=np.float64) * step


def option_args(options):
    """mesher-rate's options for the module's keyword arguments: units="si" as --units si."""
    return [a for name, value in options.items() for a in ("--" + name.replace("_", "-"), str(value))]


def timed(call):
    """The seconds of the call; what it returns is let go after the clock stops, as a user keeps
    the arrays of a sweep."""
    start = time.perf_counter()
    result = call()
    seconds = time.perf_counter() - start
    del result
    return seconds


# A process that imports the module of one build and, for each line of JSON it reads (the
# sweeps, the options, the threads), sweeps and prints the seconds the sweep took.
WORKER = r"""
import json, math, sys, time
sys.path.insert(0, sys.argv[1])
import numpy as np
import mesher
gs = mesher.GearSet.defaults()
for line in sys.stdin:
    job = json.loads(line)
    fields = {}
    for sweep in job["sweeps"]:
        start, stop, step = (float(x) for x in sweep.split("=")[1].split(":"))
        count = math.floor((stop - start) / step + 1e-6) + 1
        fields[sweep.split("=")[0]] = start + np.arange(count, dtype=np.float64) * step
    start = time.perf_counter()
    result = mesher.sweep(gs, grid=True, threads=job["threads"], **fields, **job["options"])
    seconds = time.perf_counter() - start
    del result
    print(seconds, flush=True)
"""


class Worker:
    """The module of one build in a process of its own."""

    def __init__(self, build):
        self.process = subprocess.Popen([sys.executable, "-c", WORKER, os.path.join(build, "python")],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def time(self, sweeps, options, threads):
        self.process.stdin.write(json.dumps({"sweeps": sweeps, "options": options, "threads": threads}) + "\n")
        self.process.stdin.flush()
        return float(self.process.stdout.readline())

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def numpy_pitting_seconds(build, speeds, runs):
    """The median seconds of the pitting powers of both members at each pinion speed, by AGMA
    218.01's formula in numpy float64: Pac = np F / 126000 I Cv / Cm (d Sac CH / Cp)^2 (the
    designer's factors 1), Cv = (A / (A + sqrt(vt)))^B of the quality number, vt = pi d np / 12."""
    import numpy as np
    sys.path.insert(0, os.path.join(build, "python"))
    import mesher
    gs = mesher.GearSet.defaults()
    r = mesher.rate(gs)
    d, face, qv = float(r.pinion_diameter), float(gs.face_width), float(gs.quality_number)
    i_factor, cp, cm, ch = float(r.I), float(r.Cp), float(r.Cm), float(r.CH)
    sac_gear, sac_pinion = float(gs.gear_sac), float(gs.pinion_sac)
    b = 0.25 * (12.0 - qv) ** (2.0 / 3.0)
    a = 50.0 + 56.0 * (1.0 - b)

    def formula():
        vt = np.pi * d * speeds / 12.0
        cv = (a / (a + np.sqrt(vt))) ** b
        common = speeds * face / 126000.0 * i_factor * cv / cm
        return common * (d * sac_gear * ch / cp) ** 2, common * (d * sac_pinion / cp) ** 2

    formula()  # warm-up
    return statistics.median(timed(formula) for _ in range(runs))


def against(args):
    here, there = Worker(args.build), Worker(args.against)
    for name, (sweeps, options) in SWEEPS.items():
        if args.only and name != args.only:
            continue
        points = math.prod(len(values(sweep)) for sweep in sweeps)
        for threads in args.threads:
            here.time(sweeps, options, threads)  # warm-up
            there.time(sweeps, options, threads)
            pairs = [(here.time(sweeps, options, threads), there.time(sweeps, options, threads))
                     for _ in range(args.runs)]
            here_time = statistics.median(h for h, _ in pairs)
            there_time = statistics.median(t for _, t in pairs)
            ratio = statistics.median(t / h for h, t in pairs)
            print(f"{name:30} {points:8d} points, {threads:2d} threads: {args.against} {there_time:6.3f} s, "
                  f"{args.build} {here_time:6.3f} s ({points / here_time / 1e6:5.1f} M points/s), "
                  f"{ratio:4.2f}x", flush=True)
            if name == "pinion_rpm" and threads == 1:
                numpy_time = numpy_pitting_seconds(args.build, values(sweeps[0]), args.runs)
                print(f"{'':30} numpy float64 pitting formula {numpy_time:6.3f} s: {args.build} "
                      f"{here_time / numpy_time:4.1f}x its time, {args.against} {there_time / numpy_time:4.1f}x",
                      flush=True)
    here.close()
    there.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--threads", type=int, nargs="*", default=[1, os.cpu_count() or 1])
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--only", help="run only the sweep of this name")
    parser.add_argument("--against", help="the build folder of another checkout whose module to time in turn")
    args = parser.parse_args()
    if args.against:
        against(args)
        return
    sys.path.insert(0, os.path.join(args.build, "python"))
    import mesher

    gs = mesher.GearSet.defaults()
    rate = os.path.join(args.build, "mesher-rate")
    for name, (sweeps, options) in SWEEPS.items():
        if args.only and name != args.only:
            continue
        fields = {sweep.split("=")[0]: values(sweep) for sweep in sweeps}
        points = math.prod(len(v) for v in fields.values())
        vary = [a for sweep in sweeps for a in ("--vary", sweep)]
        for threads in args.threads:
            def cli():
                with open(os.devnull, "wb") as null:
                    done = subprocess.run([rate, "--defaults", "--threads", str(threads), *option_args(options), *vary],
                                          stdout=null, check=False)
                assert done.returncode in (0, 3), done.returncode  # 3: some point short of the load

            def module():
                return mesher.sweep(gs, grid=True, threads=threads, **fields, **options)

            module()  # warm-up
            pairs = [(timed(module), timed(cli)) for _ in range(args.runs)]
            module_time = statistics.median(m for m, _ in pairs)
            cli_time = statistics.median(c for _, c in pairs)
            ratio = statistics.median(c / m for m, c in pairs)
            print(f"{name:30} {points:8d} points, {threads:2d} threads: mesher-rate csv {cli_time:6.3f} s, "
                  f"mesher.sweep {module_time:6.3f} s ({points / module_time / 1e6:5.1f} M points/s), "
                  f"{ratio:4.1f}x", flush=True)


if __name__ == "__main__":
    main()
