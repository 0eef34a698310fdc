// The module's tooth of one member as its J sees it: the outline and the marks of mesher-rate's
// --tooth drawing and the J working values of --detail.
#pragma once

#include <pybind11/pybind11.h>

namespace mesher {

// The class Tooth.
void RegisterTooth(pybind11::module_& m);
// tooth().
void DefineTooth(pybind11::module_& m);

}  // namespace mesher
