#include "python/design_file.h"

#include <cerrno>
#include <string>

#include "design/design_rating.h"
#include "python/arguments.h"
#include "python/gear_set.h"
#include "python/rating.h"
#include "python/row_arrays.h"
#include "study/design_study.h"
#include "study/request_options.h"

namespace py = pybind11;

namespace mesher {

namespace {

// The file's description; a ValueError carrying every refusal line, or for a file that cannot be
// read an OSError (FileNotFoundError when there is none), as GearSet.load raises them.
DesignFileLoad Loaded(const py::object& path_object, std::string& path) {
  path = PathText(path_object);
  DesignFileLoad load = LoadDesignFile(path);
  if (load.description) return load;
  std::string message;
  for (const std::string& line : load.refusals) message += (message.empty() ? "" : "\n") + line;
  if (load.unreadable) {
    PyErr_SetString(load.error == ENOENT ? PyExc_FileNotFoundError : PyExc_OSError, message.c_str());
    throw py::error_already_set();
  }
  throw py::value_error(message);
}

// Refuses, as one ValueError, what keeps the method from rating the file.
void Refuse(const std::vector<DesignRefusal>& refusals, const std::string& path) {
  std::string message;
  for (const DesignRefusal& r : refusals) message += (message.empty() ? "" : "\n") + DesignRefusalText(r, path);
  throw py::value_error(message);
}

// The record is what AGMA 218.01 rates: a file that does not give it whole (a file of ISO 6336
// without Sac, Sat or the mounting) is refused with what it lacks, never a GearSet of holes.
GearSet LoadDesign(const py::object& path_object) {
  std::string path;
  const DesignFileLoad load = Loaded(path_object, path);
  const DesignDescription& d = *load.description;
  if (!d.RefusalsFor(MethodId::kAgma218).empty()) Refuse(d.RefusalsFor(MethodId::kAgma218), path);
  return GearSet{d.record};
}

Rating RateDesign(const py::object& path_object, const py::object& method_object) {
  std::string path;
  const DesignFileLoad load = Loaded(path_object, path);
  const DesignDescription& d = *load.description;
  StudyRequest request = RequestOf(py::none(), py::none(), "us", py::dict());
  if (!method_object.is_none()) Take(TakeMethod, TextOf(method_object, "method"), request);
  const MethodId method = DesignMethodOf(request, d);
  if (!d.RefusalsFor(method).empty()) Refuse(d.RefusalsFor(method), path);
  if (method == MethodId::kIso6336) {
    DesignRater rater;
    const DesignRating rating = rater.Rate(d, method);
    const py::object float32 = py::module_::import("numpy").attr("float32");
    py::dict values;
    for (const DesignCell& c : IsoRowCells(rating, rater.iso6336(), d)) {
      if (c.kind == CellKind::kText) values[c.name.c_str()] = c.text.empty() ? py::object(py::none()) : py::str(c.text);
      else if (c.kind == CellKind::kFlag) values[c.name.c_str()] = py::bool_(c.flag);
      else values[c.name.c_str()] = c.has_value ? float32(c.number) : py::object(py::none());
    }
    return Rating(values);
  }
  request.method = method;
  if (const std::string fault = AddDesignLoad(d, request); !fault.empty()) throw py::value_error(fault);
  if (method == MethodId::kAgma2001)
    if (const StudyFault fault = MethodFault(request)) throw py::value_error(FaultMessage(fault));
  ArraySweep sweep;
  sweep.base = d.record;
  sweep.options = request;
  CheckFactorsFor(sweep.options, sweep.base);
  const auto [columns, rows] = RateRows(sweep);
  return rows.RatingAt(columns, 0);
}

}  // namespace

void DefineDesignFile(py::module_& m) {
  auto gear_set = py::reinterpret_borrow<py::class_<GearSet>>(m.attr("GearSet"));
  gear_set.def_static("load_design", &LoadDesign, py::arg("path"),
                      "Reads a design file (TOML, see doc/design_file.md) and gives the GearSet its record builds. "
                      "path: a str, bytes or os.PathLike, as open() takes it (a NUL in it is a ValueError). A "
                      "refused file, or one whose record AGMA 218.01 cannot rate (what it lacks), is a ValueError "
                      "carrying every refusal, a line each, as mesher-rate prints them.");
  m.def("rate_design", &RateDesign, py::arg("path"), py::arg("method") = py::none(),
        R"(Rates a design file by its own method, or by method ("agma218", "agma2001" or "iso6336"):
a Rating with the columns of mesher-rate's csv of that file but the file name. agma218 rates the
record the file builds with its design factors and load, as mesher.rate() rates that GearSet
with those options; agma2001 likewise with method="agma2001" and the file's AGMA 2001 inputs
(grades, rim thicknesses, stress numbers, factors given); iso6336 gives ISO 6336's columns (factors by ISO symbol, stresses in MPa,
powers in kW), problem, and the load's cells (power_kw, pinion_torque_nm, SHmin, SFmin, rated_kw, governing,
carries). path: a str, bytes or os.PathLike. A refused file, or one the method cannot rate, is
a ValueError carrying every refusal line.)");
}

}  // namespace mesher
