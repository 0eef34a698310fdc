// The module's design files: mesher.rate_design(path) (the file's own method, or method=) with
// mesher-rate's csv columns of that file, and mesher.GearSet.load_design(path), the GearSet the
// file's record builds.
#pragma once

#include <pybind11/pybind11.h>

namespace mesher {

// rate_design() and GearSet.load_design (after RegisterGearSet and RegisterRating).
void DefineDesignFile(pybind11::module_& m);

}  // namespace mesher
