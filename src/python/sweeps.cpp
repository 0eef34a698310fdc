#include "python/sweeps.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>

#include "study/callers_rater.h"
#include "study/detail_columns.h"
#include "study/field_ranges.h"
#include "study/quoted_name.h"
#include "study/request_options.h"
#include "study/solve.h"
#include "study/study_request.h"
#include "design/design_rows.h"
#include "design/units.h"
#include "model/file_save.h"
#include "model/gearset_file.h"
#include "model/numtext.h"
#include "model/tables.h"
#include "model/version.h"
#include "output/set_caption.h"
#include "output/tooth_svg.h"
#include "python/sweep_arrays.h"
#include "rating/point_rater.h"
#include "rating/result_columns.h"
#include "rating/tooth_outline.h"
#include "design/refusal_text.h"
#include "python/arguments.h"
#include "python/gear_set.h"
#include "python/row_arrays.h"

namespace py = pybind11;

namespace mesher {

// Refuses a value of a swept field with the message --set gives it, or SetField's.
[[noreturn]] static void RefuseValue(const std::string& name, double v, const SweptField& s) {
  StudyRequest refused;
  if (!std::isfinite(v) || IsToothField(s.field)) Take(TakeSetting, name + "=" + OptionText(py::float_(v), name), refused);
  if (IsToothField(s.field)) throw std::logic_error(name + ": a tooth number refused by the sweep only");
  GearSetDescription probe{};
  std::string error;
  if (!SetField(probe, *s.field, s.RecordValue(v), error)) throw py::value_error(error);
  throw std::logic_error(name + ": a value refused by the sweep only");
}

// The values of one swept field (`parsed`: its field and unit as --vary reads its name), each
// checked as --set checks it (a value the field cannot hold raises). Of the values the field's
// entry screen would not take as they are, one is warned of, as mesher-rate warns of a sweep's
// ends: the first value, the least and the greatest (the range's ends lie below or above them
// all), then the first fraction in a whole-number field.
static SweptField SweptFieldOf(const std::string& name, const py::array_t<double>& a, const FieldSweep& parsed,
                        const GearSetDescription& base) {
  SweptField s;
  s.field = parsed.field;
  s.unit = parsed.unit;
  const double* v = a.data();
  const std::size_t n = static_cast<std::size_t>(a.size());
  s.values = v;
  s.count = n;
  const bool tooth = IsToothField(s.field);
  auto held = [&](double x) {
    if (tooth) return x >= 1.0 && x <= 1e6 && x == std::floor(x);
    if (s.field->single)
      return std::isfinite(ToSingle(x)) && (s.unit == Unit::kNone || std::isfinite(ToSingle(s.RecordValue(x))));
    return x == std::floor(x) && x >= -32768.0 && x <= 32767.0;
  };
  // A swept single without a unit, the usual case, is held when it is a single's finite value:
  // below the halfway point past the greatest single, which rounds to infinity. One pass without
  // branches checks a million of them; the first value not held is looked for only when one is.
  constexpr double kSingleOverflow = 0x1.ffffffp127;
  std::size_t not_held = n;
  if (!tooth && s.field->single && s.unit == Unit::kNone) {
    not_held = 0;
    for (std::size_t i = 0; i < n; ++i) not_held += !(std::fabs(v[i]) < kSingleOverflow);
  }
  if (not_held > 0)
    for (std::size_t i = 0; i < n; ++i)
      if (!held(v[i])) RefuseValue(name, v[i], s);
  if (n == 0 || tooth) return s;
  const auto [least, greatest] = std::minmax_element(v, v + n);
  std::vector<double> candidates = {v[0], *least, *greatest};
  if (FieldRowOf(*s.field).whole) {
    const double* fraction = std::find_if(v, v + n, [](double x) { return !IsWholeNumber(x); });
    if (fraction != v + n) candidates.push_back(*fraction);
  }
  for (double candidate : candidates) {
    const std::string warning = EntryWarning(*s.field, s.RecordValue(candidate), base, FullTables(), s.unit != Unit::kNone);
    if (!warning.empty()) {
      Warn(warning);
      break;
    }
  }
  return s;
}

// What keeps a sweep from being rated as asked (PointFaults): its set, or with materials or
// hardness kinds swept each of the combinations of their values that the sweep rates, led by
// those values. Each fault once.
static std::vector<std::string> SweepFaults(const ArraySweep& sweep) {
  std::vector<std::size_t> swept;
  long combinations = 1;
  std::size_t length = 1;
  for (std::size_t k = 0; k < sweep.fields.size(); ++k) {
    const SweptField& f = sweep.fields[k];
    if (f.count != 1) length = f.count;
    if (IsToothField(f.field) || !IsMaterialField(*f.field)) continue;
    swept.push_back(k);
    combinations *= static_cast<long>(f.count);
  }
  // Side by side, the points themselves; on a grid, every combination of the swept values.
  if (!sweep.grid && !swept.empty()) combinations = static_cast<long>(length);
  std::vector<std::string> faults;
  std::string last_at;
  for (long c = 0; c < combinations; ++c) {
    GearSetDescription g = sweep.base;
    std::string at;
    long rest = c;
    for (std::size_t k : swept) {
      const SweptField& f = sweep.fields[k];
      const long count = static_cast<long>(f.count);
      const long i = f.count == 1 ? 0 : sweep.grid ? rest % count : c;
      if (sweep.grid) rest /= count;
      const double v = f.Given(static_cast<std::size_t>(i));
      std::string ignored;
      (void)SetField(g, *f.field, v, ignored);  // a swept value already checked as --set checks it
      at += (at.empty() ? "at " : ", ") + std::string(f.field->name) + "=" + ShortestText(static_cast<float>(v));
    }
    if (!at.empty() && at == last_at) continue;
    last_at = at;
    for (const std::string& fault : PointFaults(g, sweep.options.point_inputs, sweep.options, FullTables(), "")) {
      const std::string text = at.empty() ? fault : at + ": " + fault;
      if (std::find(faults.begin(), faults.end(), text) == faults.end()) faults.push_back(text);
    }
  }
  return faults;
}

// A sweep and the arrays of values it reads, which must live as long as it.
struct HeldSweep {
  ArraySweep sweep;
  std::vector<py::array_t<double>> values;
};

// A sweep as mesher-rate would rate it: the keyword arguments that name a factor option are
// its factors, the others its swept fields, each read by --vary's name handling.
static HeldSweep SweepOf(const GearSet& gs, bool grid, const py::object& threads, const py::object& shard,
                  const py::object& power, const py::object& service_factor, const std::string& units,
                  const py::kwargs& arguments) {
  py::dict factors;
  std::vector<std::pair<std::string, py::handle>> fields;
  RequestExtra extra;
  for (const auto& item : arguments) {
    const std::string name = TextOf(item.first, "a field name");
    if (IsFactorName(name)) {
      factors[item.first] = item.second;
      continue;
    }
    fields.emplace_back(name, item.second);
    extra.sweeps.push_back(name + "=1:1:1");
  }
  if (fields.empty()) throw py::value_error("sweep: give the values of at least one field (face_width=[...])");
  if (!threads.is_none()) extra.threads = OptionText(threads, "--threads");
  if (!shard.is_none()) {
    if (!py::isinstance<py::tuple>(shard) && !py::isinstance<py::list>(shard))
      throw py::type_error("shard: expected (k, n), not " + TypeName(shard));
    const py::sequence kn = py::reinterpret_borrow<py::sequence>(shard);
    if (kn.size() != 2) throw py::value_error("--shard: expected K/N with whole numbers 0 <= K < N");
    extra.shard = OptionText(kn[0], "--shard") + "/" + OptionText(kn[1], "--shard");
  }
  HeldSweep held;
  ArraySweep& sweep = held.sweep;
  sweep.base = gs.g;
  sweep.grid = grid;
  sweep.options = RequestOf(power, service_factor, units, factors, extra);
  StudyRequest& options = sweep.options;
  sweep.threads = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                      : std::max(1u, std::thread::hardware_concurrency());
  sweep.shard_index = options.shard_index;
  sweep.shard_count = options.shard_count > 0 ? options.shard_count : 1;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const std::string& name = fields[k].first;
    // The values as doubles in one block (a copy only of a list, or of another type or layout),
    // made by numpy: what it refuses keeps its type (TypeError, ValueError, MemoryError), led by
    // the field's name.
    using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
    py::object converted;
    try {
      converted = py::module_::import("numpy").attr("asarray")(fields[k].second, py::arg("dtype") = "float64",
                                                                py::arg("order") = "C");
    } catch (py::error_already_set& e) {
      if (!e.matches(PyExc_TypeError) && !e.matches(PyExc_ValueError) && !e.matches(PyExc_MemoryError)) throw;
      const py::object type = e.type();
      PyErr_SetString(type.ptr(), (name + ": " + py::str(e.value()).cast<std::string>()).c_str());
      throw py::error_already_set();
    }
    const Doubles a = Doubles::ensure(converted);
    if (!a || a.ndim() > 1) throw py::value_error(name + ": expected a number or a one-dimensional array of numbers");
    held.values.push_back(a);
    sweep.fields.push_back(SweptFieldOf(name, held.values.back(), options.sweeps[k], gs.g));
  }
  options.sweeps.clear();  // the values are the arrays'
  NoteBaseMaterials(options.point_inputs, gs.g);
  CheckFactorsFor(options, gs.g);
  RefuseFaults(SweepFaults(sweep));
  if (grid) {
    long points = 1;
    for (const SweptField& f : sweep.fields) {
      const long n = static_cast<long>(f.count);
      if (n > 0 && points > kMaxSweepPoints / n)
        throw py::value_error("sweep: the grid has more than " + std::to_string(kMaxSweepPoints) + " points");
      points *= n;
    }
  } else {
    // A single number goes with every point; the arrays must be of one length.
    std::size_t length = 1;
    for (const SweptField& f : sweep.fields) length = f.count != 1 ? f.count : length;
    for (const SweptField& f : sweep.fields)
      if (f.count != 1 && f.count != length)
        throw py::value_error(std::string("sweep: ") + f.field->name + " has " + std::to_string(f.count) +
                              " values where another field has " + std::to_string(length) +
                              "; give arrays of one length, or grid=True");
  }
  return held;
}

static py::dict Sweep(const GearSet& gs, bool grid, const py::object& threads, const py::object& shard,
               const py::object& power, const py::object& service_factor, const std::string& units,
               const py::kwargs& arguments) {
  const HeldSweep held = SweepOf(gs, grid, threads, shard, power, service_factor, units, arguments);
  return RateRows(held.sweep).first;
}

static py::object SweepFrame(const GearSet& gs, bool grid, const py::object& threads, const py::object& shard,
                      const py::object& power, const py::object& service_factor, const std::string& units,
                      const py::kwargs& arguments) {
  const py::dict columns = Sweep(gs, grid, threads, shard, power, service_factor, units, arguments);
  return py::module_::import("pandas").attr("DataFrame")(columns);
}

struct ShardRun {};

// The sweep in `shards` shards (one per worker when not given) rated on a Dask cluster's
// workers, merged back in point order.
static py::object DaskSweep(const py::object& client, const GearSet& gs, const py::object& shards, bool grid,
                     const py::object& threads, const py::object& power, const py::object& service_factor,
                     const std::string& units, const py::kwargs& arguments) {
  long n = 0;
  if (shards.is_none()) n = static_cast<long>(py::len(client.attr("scheduler_info")()["workers"]));
  else if (py::isinstance<py::int_>(shards)) n = shards.cast<long>();
  else throw py::type_error("shards: expected a whole number, not " + TypeName(shards));
  n = std::max(1L, n);
  // Checks the arguments here, before anything is sent to the cluster.
  SweepOf(gs, grid, threads, py::make_tuple(0, n), power, service_factor, units, arguments);
  const py::object frame = py::module_::import("mesher").attr("_ShardRun")();
  py::list futures;
  for (long k = 0; k < n; ++k) {
    py::dict kw = arguments.attr("copy")();
    kw["grid"] = grid;
    kw["threads"] = threads;
    kw["shard"] = py::make_tuple(k, n);
    kw["power"] = power;
    kw["service_factor"] = service_factor;
    kw["units"] = units;
    kw["pure"] = false;
    futures.append(client.attr("submit")(frame, gs, **kw));
  }
  const py::object parts = client.attr("gather")(futures);
  const py::object pandas = py::module_::import("pandas");
  py::object merged = pandas.attr("concat")(parts, py::arg("ignore_index") = true);
  merged = merged.attr("sort_values")("index", py::arg("kind") = "stable");
  return merged.attr("drop")(py::arg("columns") = "index").attr("reset_index")(py::arg("drop") = true);
}
// The class _ShardRun, what a Dask worker runs.
void RegisterShardRun(py::module_& m) {
  // What a Dask worker runs: sweep_frame, in an object that pickles by its name.
  py::class_<ShardRun>(m, "_ShardRun")
      .def(py::init<>())
      .def("__call__", [](const ShardRun&, const GearSet& gs, const py::kwargs& kw) {
             return py::module_::import("mesher").attr("sweep_frame")(gs, **kw);
           })
      .def(py::pickle([](const ShardRun&) { return py::tuple(); }, [](const py::tuple&) { return ShardRun(); }));
}

// sweep() and sweep_frame().
void DefineSweep(py::module_& m) {
  m.def("sweep", &Sweep, py::arg("gs"), py::kw_only(), py::arg("grid") = false, py::arg("threads") = py::none(),
        py::arg("shard") = py::none(), py::arg("power") = py::none(), py::arg("service_factor") = py::none(),
        py::arg("units") = "us",
        R"(Rates a gear set at many points: each field given by name with its values (arrays of one
length, or a single number for every point; grid=True rates every combination, the last field
fastest). Returns mesher-rate's csv columns as numpy arrays: float32 with NaN for an empty cell,
bool flags, object arrays of str (None when empty). threads: how many rate (default one per
processor); shard=(k, n): only the points whose index i has i mod n = k, with an index column.
power, service_factor, units and the factors (a keyword named for a factor option is one) as
for rate(), with their columns. Under units="si" the swept fields take SI values (face_width in
mm, normal_module in mm for the pitch) and their columns are named for the unit
(face_width_mm); pinion_teeth and gear_teeth set the diameters. A swept field that is also a
geometry column (the tooth numbers, the diameters: rated snapped to whole teeth) is given as
swept_pinion_diameter and so on beside the rated one. The GIL is released while rating; Ctrl-C
stops every thread of it within a block of points and raises KeyboardInterrupt. Each design
note of the points is warned of once, with how many points have it (notes=True: the notes
column).)");
  m.def("sweep_frame", &SweepFrame, py::arg("gs"), py::kw_only(), py::arg("grid") = false,
        py::arg("threads") = py::none(), py::arg("shard") = py::none(), py::arg("power") = py::none(),
        py::arg("service_factor") = py::none(), py::arg("units") = "us",
        "sweep() as a pandas DataFrame, a column per array.");
}

// dask_sweep().
void DefineDaskSweep(py::module_& m) {
  m.def("dask_sweep", &DaskSweep, py::arg("client"), py::arg("gs"), py::kw_only(), py::arg("shards") = py::none(),
        py::arg("grid") = false, py::arg("threads") = py::none(), py::arg("power") = py::none(),
        py::arg("service_factor") = py::none(), py::arg("units") = "us",
        R"(sweep_frame() on a Dask cluster: the points split into `shards` shards (default one per
worker), each rated by sweep_frame(shard=(k, shards)) on a worker, merged back in point order.
client: a dask.distributed Client whose workers can import mesher.)");
}

}  // namespace mesher
