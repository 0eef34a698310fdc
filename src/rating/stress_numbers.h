// Allowable stress numbers of through-hardened steel worked out from its Brinell hardness, as
// the materials screen calculates them and as mesher-rate works them out again when a Brinell
// value is set.
#pragma once

namespace mesher {

// Sac = 364 HB + 27100 and Sat = 167 HB - 0.152 HB^2 - 174 (psi), each evaluated in double
// precision and rounded down to a multiple of 200 psi. A hardness that is not a number gives no
// number; one beyond the single range gives an infinite stress number.
float SacFromBrinell(float brinell);
float SatFromBrinell(float brinell);

}  // namespace mesher
