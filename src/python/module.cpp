// The Python module mesher: the engine of mesher-rate, with its field names, columns and
// messages. Each class and each group of functions registers itself from the file that holds it.
#include <pybind11/pybind11.h>

#include "model/version.h"
#include "python/design_file.h"
#include "python/gear_set.h"
#include "python/rating.h"
#include "python/sweeps.h"
#include "python/tooth.h"

namespace py = pybind11;

PYBIND11_MODULE(mesher, m) {
  using namespace mesher;
  m.doc() = "Spur and helical gear sets rated to AGMA 218.01-1982: the engine of mesher-rate, with its field names, "
            "columns and messages. Lengths are in inches, speeds in rev/min, powers in horsepower, stresses in psi, "
            "angles in degrees.";
  m.attr("__version__") = kVersion;

  RegisterGearSet(m);
  RegisterShardRun(m);
  RegisterRating(m);
  RegisterTooth(m);
  DefineRate(m);
  DefineSweep(m);
  DefineSolve(m);
  DefineTooth(m);
  DefineDaskSweep(m);
  DefineDesignFile(m);
}
