#include "python/rating.h"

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
#include "study/duty_solve.h"
#include "rating/point_rater.h"
#include "rating/result_columns.h"
#include "rating/tooth_outline.h"
#include "design/refusal_text.h"
#include "python/arguments.h"
#include "python/gear_set.h"
#include "python/row_arrays.h"

namespace py = pybind11;

namespace mesher {

static Rating Rate(const GearSet& gs, const py::object& power, const py::object& service_factor, const std::string& units,
            const py::kwargs& factors) {
  ArraySweep sweep;
  sweep.base = gs.g;
  sweep.options = RequestOf(power, service_factor, units, factors);
  CheckFactorsFor(sweep.options, gs.g);
  const auto [columns, rows] = RateRows(sweep);
  return rows.RatingAt(columns, 0);
}

static py::list Solve(const GearSet& gs, const std::string& field, const py::object& power, const py::object& service_factor,
               const py::object& low, const py::object& high, const std::string& units, const py::kwargs& factors) {
  if (low.is_none() != high.is_none()) throw py::value_error("--solve " + field + ": give both low and high, or neither");
  const std::string solve =
      low.is_none() ? field : field + "=" + OptionText(low, "low") + ":" + OptionText(high, "high");
  RequestExtra extra;
  extra.solve = solve;
  const StudyRequest options = RequestOf(power, service_factor, units, factors, extra);
  CheckFactorsFor(options, gs.g);
  std::vector<SolveRow> solved;
  std::vector<DutySolveRow> over_duty;  // with a duty, the rows and their duties
  std::string error;
  bool found = false;
  {
    py::gil_scoped_release unlocked;
    found = options.duty ? SolveFieldOverDuty(gs.g, options, *options.duty, options.point_inputs, FullTables(),
                                              over_duty, error)
                         : SolveField(gs.g, options, options.point_inputs, FullTables(), solved, error);
  }
  for (const DutySolveRow& d : over_duty) solved.push_back(d.row);
  if (!found) throw py::value_error("--solve: " + error);
  // The answer in the unit it was asked in.
  const Unit unit = options.solve_unit;
  const std::string name = LeadColumnName(options.solve->name, unit, true);
  const RowLayout layout = ArrayLayoutOf(options, {name});
  RowArrays rows(ArrayColumnsOf(options, {name}), static_cast<long>(solved.size()));
  TextKeeper texts(rows.texts);
  DesignNoteTally notes;
  for (std::size_t i = 0; i < solved.size(); ++i) {
    const double given = unit == Unit::kNone ? solved[i].value : SiFromUs(unit, solved[i].value);
    FillRow(options, layout, rows.sinks, i, 0, &given, solved[i].rated, solved[i].note, texts,
            over_duty.empty() ? nullptr : &over_duty[i].duty.result);
    notes.Add(static_cast<long>(i), solved[i].rated.notes,
              [&](DesignNote n) { return NoteText(n, solved[i].rated, options); });
  }
  const py::dict columns = rows.Columns();
  WarnNotes(notes);
  py::list ratings;
  for (std::size_t i = 0; i < solved.size(); ++i) {
    Rating rating = rows.RatingAt(columns, static_cast<long>(i));
    // In SI the answer is the value mesher-rate writes: the shortest that gives the single back, as
    // a float, so that the set given it carries.
    if (unit != Unit::kNone) {
      py::dict values = rating.ToDict();
      values[name.c_str()] = py::float_(std::strtod(SiEchoText(unit, ToSingle(solved[i].value)).c_str(), nullptr));
      rating = Rating(values);
    }
    ratings.append(rating);
  }
  return ratings;
}

// The class Rating.
void RegisterRating(py::module_& m) {
  py::class_<Rating>(m, "Rating", R"(The rating of a gear set: one row of mesher-rate's csv, column by column.

Singles are numpy.float32 (diameters and distances in inch, velocities in ft/min, powers in hp),
flags bool, texts str; None where the csv cell is empty. problem says why a set cannot be rated
or which member has no J. With a factor option given, the factors follow (Ka to pinion_KL); with
a power, the load's columns, then the stresses at the load (psi), their allowables, the stress
safety factors, the lives (h) and the contact ratios. Under units="si" every column with a unit
is in mm, kW, MPa, N, N m, m/s or um and named for it (gear_pitting_kw).)")
      .def("__getattr__", &Rating::Get)
      .def("__dir__", &Rating::Dir)
      .def("__repr__", &Rating::Repr)
      .def("__eq__", &Rating::Equals, py::is_operator())
      .def(py::pickle([](const Rating& r) { return r.ToDict(); }, [](const py::dict& d) { return Rating(d); }))
      .def("to_dict", &Rating::ToDict, "The columns by name, in mesher-rate's order.")
      .def("_repr_html_", &Rating::Html);
}

// rate().
void DefineRate(py::module_& m) {
  m.def("rate", &Rate, py::arg("gs"), py::arg("power") = py::none(),
        py::arg("service_factor") = py::none(), py::arg("units") = "us",
        R"(Rates a gear set. power: transmitted horsepower at the pinion speed (kW under SI);
service_factor: the factor the load must be carried with (default 1, needs power). units:
"us" (inch, lb, hp, psi) or "si" (every column with a unit in mm, kW, MPa, N, N m, m/s or um,
named for it: face_width_mm, gear_pitting_kw). The factors, by mesher-rate's option names with
_ for -, each checked and refused as there (None leaves one out): application_factor (Ka),
life_hours (h at the pinion speed) or cycles (pinion load cycles), life_class ("carburized" or
"nitrided"), life_curve ("general" or "critical"), reliability (0.5 to 0.9999),
reliability_factor_pitting (CR), temperature (deg F, deg C under SI), temperature_factor (KT),
size_factor (Ks), surface_condition_factor (Cf), life_factor_pitting (CL), life_factor_bending
(KL). With a factor the columns Ka to pinion_KL follow problem; with a power, the load's, the
stresses at the load (psi), the stress safety factors, the lives (h) and the contact ratios.
notes=True adds the column notes after problem (mesher-rate's --notes). duty: a load spectrum in
place of power (mesher-rate's --duty), a pandas DataFrame or a list of dicts, a bin each, with a
duty file's columns (hours, share of life_hours, or cycles; power or pinion_torque; optionally
pinion_rpm; a missing value or NaN cell is none), rated by Miner's rule: the duty's columns
follow, carries among them; a bad spectrum is a ValueError naming its row and column. Each design note of the
set (a pinion that may be undercut, a face out of proportion, no load sharing, load cycles past
the curves, a temperature outside the rule's range) is warned of as a UserWarning, in
mesher-rate's words.)");
}

// solve().
void DefineSolve(py::module_& m) {
  m.def("solve", &Solve, py::arg("gs"), py::arg("field"), py::arg("power") = py::none(), py::arg("service_factor") = 1.0,
        py::arg("low") = py::none(), py::arg("high") = py::none(), py::arg("units") = "us",
        R"(The values of `field` at which the gear set starts (or stops) carrying `power` hp (kW under
SI) with `service_factor`, within low to high (in SI units under SI) or the range of the field's
entry screen: a Rating per boundary, led by the field's value (solved_pinion_diameter for a
diameter, whose rated value is pinion_diameter), a note in problem when there are several or
none (naming the mode that governs there); with duty= in place of power, the values at which
the set carries the spectrum. units, the factors and notes as for rate(); a face
contact ratio of an answer a few percent below 1 is noted, as the load sharing and the bending
rating change just above it. Under units="si" the solved value is a float, the shortest that
gives its single back, as mesher-rate writes it: given back, the set carries.)");
}

}  // namespace mesher
