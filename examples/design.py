#!/usr/bin/python3
"""A small design study with the mesher module: the built-in spur set must carry 1.2 hp at its
pinion speed with a service factor of 1.25. Rate it, sweep the face width and the pitch, solve
for the face width that carries the load, then again for a 20,000-hour life at 99.9 %
reliability, and chart the sweep when matplotlib is there.

    PYTHONPATH=build/python python3 examples/design.py [chart.png]
"""

import sys

import numpy as np

import mesher

POWER, SF = 1.2, 1.25

gs = mesher.GearSet.defaults()
r = mesher.rate(gs, power=POWER, service_factor=SF)
print(f"as it is: rated {r.rated_hp!s} hp, {r.governing} governs, carries {POWER} hp x {SF}: {r.carries}")

# The face width that carries the load, at the boundary found by bisection.
for row in mesher.solve(gs, "face_width", POWER, SF):
    print(f"face width {row.face_width!s} in carries it: rated {row.rated_hp!s} hp ({row.governing})")

# A life and a reliability move the allowable stresses: the face that carries the load for
# 20,000 hours at 99.9 %, with the stresses at the load and the lives by mode (SI as well).
DESIGN = {"life_hours": 20000, "reliability": 0.999}
for row in mesher.solve(gs, "face_width", POWER, SF, **DESIGN):
    print(f"for 20000 h at R 0.999: face width {row.face_width!s} in (CL {row.gear_CL!s}, KR {row.KR!s}), "
          f"contact stress {row.contact_stress!s} psi of {row.gear_contact_allowable!s} allowed")
    wider = gs.replace(face_width=row.face_width)
    si = mesher.rate(wider, power=POWER * 0.74569987158227, service_factor=SF, units="si", **DESIGN)
    print(f"in SI: tangential load {si.tangential_load_n!s} N, contact stress {si.contact_stress_mpa!s} MPa, "
          f"gear pitting life {si.gear_pitting_life_hours!s} h")

# Face width against pitch: the lightest face that carries the load at each pitch.
faces = np.arange(0.5, 3.0001, 0.05)
pitches = np.float64([8, 10, 12, 16])
table = mesher.sweep_frame(gs, grid=True, power=POWER, service_factor=SF, normal_diametral_pitch=pitches,
                           face_width=faces)
carrying = table[table.carries]
print(carrying.groupby("normal_diametral_pitch")["face_width"].min().rename("least face width, in").to_string())

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    sys.exit(0)
fig, ax = plt.subplots(figsize=(7, 4))
for pitch, part in table.groupby("normal_diametral_pitch"):
    ax.plot(part.face_width, part.rated_hp, label=f"Pn {pitch:g}")
ax.axhline(POWER * SF, color="grey", linestyle="--", label=f"{POWER} hp x {SF}")
ax.set_xlabel("face width, in")
ax.set_ylabel("rated power, hp")
ax.legend()
out = sys.argv[1] if len(sys.argv) > 1 else "design.png"
fig.savefig(out, dpi=100)
print("chart:", out)
