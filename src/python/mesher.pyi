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
    def __init__(self, **fields: Number) -> None: ...
    @staticmethod
    def defaults() -> GearSet: ...
    @staticmethod
    def load(path: str | os.PathLike[str]) -> GearSet: ...
    def save(self, path: str | os.PathLike[str]) -> None: ...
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
    def __getattr__(self, name: str) -> Any: ...
    def to_dict(self) -> dict[str, Any]: ...
    def _repr_html_(self) -> str: ...

def rate(gs: GearSet, power: Number | None = None, service_factor: Number | None = None,
         units: str = "us", **factors: Number) -> Rating: ...

def sweep(gs: GearSet, *, grid: bool = False, threads: int | None = None, shard: tuple[int, int] | None = None,
          power: Number | None = None, service_factor: Number | None = None, units: str = "us",
          **fields: Values) -> dict[str, numpy.ndarray]: ...

def sweep_frame(gs: GearSet, *, grid: bool = False, threads: int | None = None,
                shard: tuple[int, int] | None = None, power: Number | None = None,
                service_factor: Number | None = None, units: str = "us", **fields: Values) -> pandas.DataFrame: ...

def solve(gs: GearSet, field: str, power: Number, service_factor: Number = 1.0, low: Number | None = None,
          high: Number | None = None, **factors: Number) -> list[Rating]: ...

def dask_sweep(client: Any, gs: GearSet, *, shards: int | None = None, grid: bool = False,
               threads: int | None = None, power: Number | None = None, service_factor: Number | None = None,
               units: str = "us", **fields: Values) -> pandas.DataFrame: ...
