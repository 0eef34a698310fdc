# Type stub of the module mesher (a compiled module; see its docstrings for the units).
import os
from typing import Any, Sequence

import numpy
import numpy.typing
import pandas

__version__: str

Number = float | int | numpy.floating[Any] | numpy.integer[Any]
Values = Number | Sequence[Number] | numpy.typing.NDArray[Any]

class GearSet:
    """A pinion and its mating gear: the 36 fields of a gear-set file, read-only."""
    def __new__(cls, **fields: Number) -> GearSet: ...
    def __init__(self, **fields: Number) -> None: ...
    @staticmethod
    def defaults() -> GearSet: ...
    @staticmethod
    def load(path: str | bytes | os.PathLike[str] | os.PathLike[bytes]) -> GearSet: ...
    @staticmethod
    def load_design(path: str | bytes | os.PathLike[str] | os.PathLike[bytes]) -> GearSet: ...
    def save(self, path: str | bytes | os.PathLike[str] | os.PathLike[bytes]) -> None: ...
    def replace(self, **fields: Number) -> GearSet: ...
    def to_dict(self) -> dict[str, numpy.float32 | int]: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
    gear_material: numpy.float32
    pinion_material: numpy.float32
    pinion_addendum_factor: numpy.float32
    gear_addendum_factor: numpy.float32
    pinion_dedendum_factor: numpy.float32
    gear_dedendum_factor: numpy.float32
    normal_pressure_angle: numpy.float32       # degrees
    gear_hob_tip_radius_factor: numpy.float32
    pinion_hob_tip_radius_factor: numpy.float32
    helical_flag: numpy.float32
    pinion_hardness_kind: numpy.float32
    gear_hardness_kind: numpy.float32
    normal_diametral_pitch: numpy.float32      # 1/inch
    pinion_diameter: numpy.float32             # inch
    gear_diameter: numpy.float32               # inch
    face_width: numpy.float32                  # inch
    pinion_rpm: numpy.float32                  # rev/min
    quality_number: numpy.float32
    gear_sac: numpy.float32                    # psi
    gear_sat: numpy.float32                    # psi
    gear_brinell: numpy.float32                # BHN
    gear_rockwell: numpy.float32               # Rc
    pinion_sac: numpy.float32                  # psi
    pinion_sat: numpy.float32                  # psi
    pinion_brinell: numpy.float32              # BHN
    pinion_rockwell: numpy.float32             # Rc
    pinion_surface_finish: numpy.float32       # microinch RMS
    helix_angle: numpy.float32                 # degrees
    pinion_mounting: int
    gearset_type: int
    gear_protuberance_factor: numpy.float32
    pinion_protuberance_factor: numpy.float32
    gear_backlash_factor: numpy.float32
    pinion_backlash_factor: numpy.float32
    crowned_flag: numpy.float32
    lapped_flag: numpy.float32

class Rating:
    """One row of mesher-rate's csv; None where a cell is empty."""
    pinion_teeth: numpy.float32
    gear_teeth: numpy.float32
    pinion_diameter: numpy.float32             # inch
    gear_diameter: numpy.float32               # inch
    center_distance: numpy.float32             # inch
    pitch_line_velocity: numpy.float32         # ft/min
    max_pitch_line_velocity: numpy.float32     # ft/min
    over_velocity_limit: bool
    I: numpy.float32 | None
    J_gear: numpy.float32 | None
    J_pinion: numpy.float32 | None
    Kv: numpy.float32 | None
    Cm: numpy.float32 | None
    Cp: numpy.float32 | None                   # sqrt(psi)
    CH: numpy.float32 | None
    gear_pitting_hp: numpy.float32 | None      # hp
    pinion_pitting_hp: numpy.float32 | None    # hp
    gear_bending_hp: numpy.float32 | None      # hp
    pinion_bending_hp: numpy.float32 | None    # hp
    problem: str | None
    notes: str | None                          # with notes=True: the design notes, "; " between
    # With a power given:
    power: numpy.float32                       # hp
    service_factor: numpy.float32
    rated_hp: numpy.float32 | None             # hp
    governing: str | None
    gear_pitting_sf: numpy.float32 | None
    pinion_pitting_sf: numpy.float32 | None
    gear_bending_sf: numpy.float32 | None
    pinion_bending_sf: numpy.float32 | None
    carries: bool
    # With a factor option given, after problem (before the load's columns):
    Ka: numpy.float32                          # application factor, Ca = Ka
    Cs: numpy.float32                          # size factor, Ks = Cs
    Cf: numpy.float32                          # surface condition factor
    KT: numpy.float32                          # temperature factor, CT = KT
    KR: numpy.float32                          # reliability factor, bending
    CR: numpy.float32                          # reliability factor, pitting
    pinion_cycles: numpy.float32 | None        # load cycles (None without a life)
    gear_cycles: numpy.float32 | None
    gear_CL: numpy.float32                     # life factors, pitting
    pinion_CL: numpy.float32
    gear_KL: numpy.float32                     # life factors, bending
    pinion_KL: numpy.float32
    # With a power given, after carries:
    tangential_load: numpy.float32 | None      # lb
    pinion_torque: numpy.float32 | None        # lb in
    contact_stress: numpy.float32 | None       # psi
    gear_bending_stress: numpy.float32 | None  # psi
    pinion_bending_stress: numpy.float32 | None  # psi
    gear_contact_allowable: numpy.float32 | None  # psi
    pinion_contact_allowable: numpy.float32 | None  # psi
    gear_bending_allowable: numpy.float32 | None  # psi
    pinion_bending_allowable: numpy.float32 | None  # psi
    gear_pitting_stress_sf: numpy.float32 | None  # S_H, the square root of gear_pitting_sf
    pinion_pitting_stress_sf: numpy.float32 | None
    gear_bending_stress_sf: numpy.float32 | None
    pinion_bending_stress_sf: numpy.float32 | None
    gear_pitting_life_hours: numpy.float32 | None  # h
    pinion_pitting_life_hours: numpy.float32 | None  # h
    gear_bending_life_hours: numpy.float32 | None  # h
    pinion_bending_life_hours: numpy.float32 | None  # h
    transverse_contact_ratio: numpy.float32 | None
    face_contact_ratio: numpy.float32 | None
    # Under units="si", in place of the columns of the same name without the unit:
    pinion_diameter_mm: numpy.float32
    gear_diameter_mm: numpy.float32
    center_distance_mm: numpy.float32
    pitch_line_velocity_m_s: numpy.float32
    max_pitch_line_velocity_m_s: numpy.float32
    Cp_sqrt_mpa: numpy.float32 | None          # sqrt(MPa)
    gear_pitting_kw: numpy.float32 | None
    pinion_pitting_kw: numpy.float32 | None
    gear_bending_kw: numpy.float32 | None
    pinion_bending_kw: numpy.float32 | None
    power_kw: numpy.float32
    rated_kw: numpy.float32 | None
    tangential_load_n: numpy.float32 | None
    pinion_torque_n_m: numpy.float32 | None
    contact_stress_mpa: numpy.float32 | None
    gear_bending_stress_mpa: numpy.float32 | None
    pinion_bending_stress_mpa: numpy.float32 | None
    gear_contact_allowable_mpa: numpy.float32 | None
    pinion_contact_allowable_mpa: numpy.float32 | None
    gear_bending_allowable_mpa: numpy.float32 | None
    pinion_bending_allowable_mpa: numpy.float32 | None
    def __getattr__(self, name: str) -> Any: ...
    def to_dict(self) -> dict[str, Any]: ...
    def _repr_html_(self) -> str: ...

class Tooth:
    """One member's tooth as J sees it, in its normal section; frozen, arrays read-only.

    Drawing plane: the form gear's centre at the origin, the tooth centreline along +y, the loaded
    flank on +x. Points are float64 arrays [x, y] in inch, polylines float64 arrays (n, 2) in inch;
    an absent mark, or one without a finite value, is None (a polyline: shape (0, 2)). _repr_svg_ is mesher-rate's --tooth drawing,
    which shows both members of the set side by side."""
    member: str                                # "pinion" or "gear"
    helical: bool                              # drawn on the virtual spur gear
    J: numpy.float32 | None
    no_j_reason: str | None
    pitch_radius: float | None                 # inch
    base_radius: float | None                  # inch
    outside_radius: float | None               # inch
    root_radius: float | None                  # inch
    half_pitch_angle: float | None             # radian, pi / Nn
    outline: numpy.typing.NDArray[numpy.float64]         # (n, 2) inch
    cut_through: bool
    base_circle: numpy.typing.NDArray[numpy.float64]     # (n, 2) inch
    pitch_circle: numpy.typing.NDArray[numpy.float64]    # (n, 2) inch
    load_point: numpy.typing.NDArray[numpy.float64] | None      # [x, y] inch
    load_line_crossing: numpy.typing.NDArray[numpy.float64] | None  # [0, rL] inch
    load_line: numpy.typing.NDArray[numpy.float64]       # (3, 2) inch, or (0, 2)
    load_arrow_tail: numpy.typing.NDArray[numpy.float64] | None # [x, y] inch
    load_angle_degrees: float | None           # degrees, phiL
    has_section: bool
    section_left: numpy.typing.NDArray[numpy.float64] | None   # [x, y] inch
    section_right: numpy.typing.NDArray[numpy.float64] | None  # [x, y] inch
    lewis_parabola: numpy.typing.NDArray[numpy.float64]  # (n, 2) inch
    fillet_circle_centre: numpy.typing.NDArray[numpy.float64] | None  # [x, y] inch
    fillet_circle_radius: float | None         # inch, rhoF
    has_iso_section: bool
    iso_left: numpy.typing.NDArray[numpy.float64] | None   # [x, y] inch
    iso_right: numpy.typing.NDArray[numpy.float64] | None  # [x, y] inch
    iso_apex: numpy.typing.NDArray[numpy.float64] | None   # [x, y] inch
    iso_thickness: float | None                # inch, sFn
    # The J working values as --detail names them (None where the member has none):
    load_radius: numpy.float32                 # x Pn, rL
    load_angle: numpy.float32                  # radian, phiL
    critical_thickness: numpy.float32 | None   # x Pn, sF
    lewis_height: numpy.float32 | None         # x Pn, hF
    fillet_radius: numpy.float32 | None        # x Pn, rhoF
    theta: numpy.float32                       # radian
    passes: int
    stress_correction: numpy.float32 | None    # Kf
    form_factor: numpy.float32 | None          # Y
    virtual_teeth: numpy.float32               # Nn
    load_radius_in: numpy.float32              # inch
    critical_thickness_in: numpy.float32 | None  # inch
    lewis_height_in: numpy.float32 | None      # inch
    fillet_radius_in: numpy.float32 | None     # inch
    def __getattr__(self, name: str) -> Any: ...
    def to_dict(self) -> dict[str, Any]: ...
    def _repr_svg_(self) -> str: ...

# The factors (rate, sweep, solve): application_factor, life_hours, cycles, reliability,
# reliability_factor_pitting, temperature, temperature_factor, size_factor,
# surface_condition_factor, life_factor_pitting, life_factor_bending, life_class
# ("carburized" | "nitrided"), life_curve ("general" | "critical"); None leaves one out.
# method="agma2001" rates by ANSI/AGMA 2001-D04 (2101-D04 under units="si"), its own columns named
# by its symbols (mesher-rate's --method); its own keywords (each refused under "agma218"):
# pinion_size_factor, gear_size_factor, pinion_rim_thickness, gear_rim_thickness, grade,
# pinion_grade, gear_grade, reliability_factor, pinion_j, gear_j, geometry_i, min_pitting_sf,
# min_bending_sf.
# notes=True adds the notes column (mesher-rate's --notes). Each design note of the points rated
# is warned of once per call (UserWarning), with the count of a sweep's points.
# duty=: a load spectrum, a bin a row, with a duty file's columns (hours, share or cycles; power or
# pinion_torque; optionally pinion_rpm), rated by Miner's rule in place of a power.
Duty = pandas.DataFrame | Sequence[dict[str, Number | None]]
Factor = Number | str | bool | Duty | None

def rate(gs: GearSet, power: Number | None = None, service_factor: Number | None = None,
         units: str = "us", **factors: Factor) -> Rating: ...

def sweep(gs: GearSet, *, grid: bool = False, threads: int | None = None, shard: tuple[int, int] | None = None,
          power: Number | None = None, service_factor: Number | None = None, units: str = "us",
          **fields_and_factors: Values | Factor) -> dict[str, numpy.ndarray]: ...

def sweep_frame(gs: GearSet, *, grid: bool = False, threads: int | None = None,
                shard: tuple[int, int] | None = None, power: Number | None = None,
                service_factor: Number | None = None, units: str = "us",
                **fields_and_factors: Values | Factor) -> pandas.DataFrame: ...

def solve(gs: GearSet, field: str, power: Number | None = None, service_factor: Number = 1.0, low: Number | None = None,
          high: Number | None = None, units: str = "us", **factors: Factor) -> list[Rating]: ...

def tooth(gs: GearSet, member: str, title: str | None = None) -> Tooth: ...

def dask_sweep(client: Any, gs: GearSet, *, shards: int | None = None, grid: bool = False,
               threads: int | None = None, power: Number | None = None, service_factor: Number | None = None,
               units: str = "us", **fields_and_factors: Values | Factor) -> pandas.DataFrame: ...

def rate_design(path: str | bytes | os.PathLike[str] | os.PathLike[bytes], method: str | None = None) -> Rating: ...
