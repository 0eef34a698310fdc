// The module's gear set: the record of a gear-set file, made whole and never changed.
#pragma once

#include <pybind11/pybind11.h>

#include "model/record.h"

namespace mesher {

struct GearSet {
  GearSetDescription g{};
};

// The class GearSet, with an attribute per field.
void RegisterGearSet(pybind11::module_& m);

}  // namespace mesher
