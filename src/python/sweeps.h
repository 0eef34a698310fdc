// The module's sweeps: a gear set rated at many points into numpy arrays, as a pandas DataFrame,
// or in shards on a Dask cluster.
#pragma once

#include <pybind11/pybind11.h>

namespace mesher {

// The class _ShardRun, what a Dask worker runs.
void RegisterShardRun(pybind11::module_& m);
// sweep() and sweep_frame().
void DefineSweep(pybind11::module_& m);
// dask_sweep().
void DefineDaskSweep(pybind11::module_& m);

}  // namespace mesher
