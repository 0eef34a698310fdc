// The geometry of an external cylindrical gear pair by ISO 21771 as ISO 6336 takes it: reference,
// base, tip and root diameters from the basic rack and the profile shifts, the working pressure
// angle from the center distance, the contact ratios and the virtual spur gears.
#pragma once

#include <optional>

#include "rating/iso6336/inputs.h"
#include "rating/iso6336/result.h"

namespace mesher::iso6336 {

// The geometry of the pair, or the refusal when the inputs make no working pair (a missing or
// non-positive dimension, teeth that interfere, pointed tips, a transverse contact ratio below 1).
[[nodiscard]] std::optional<Refusal> WorkOutGeometry(const Inputs& in, Geometry& out);

// A refusal of the given kind naming the inputs involved.
Refusal RefusalOf(RefusalKind kind, std::initializer_list<const char*> inputs, std::string message);

}  // namespace mesher::iso6336
