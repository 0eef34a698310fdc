// The Python module mesher: gear sets, ratings, sweeps into numpy arrays and solving for the
// load, on the engine and the command-line tool's own option handlers, so that every field,
// column and message is mesher-rate's.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <thread>

#include "cli/detail_columns.h"
#include "cli/field_ranges.h"
#include "cli/point_rater.h"
#include "cli/rate_options.h"
#include "cli/solve.h"
#include "cli/row_writer.h"
#include "model/file_save.h"
#include "model/gearset_file.h"
#include "model/tables.h"
#include "model/version.h"
#include "output/set_caption.h"
#include "output/tooth_svg.h"
#include "python/sweep_arrays.h"
#include "rating/result_columns.h"
#include "rating/tooth_outline.h"

namespace py = pybind11;

namespace mesher {

namespace {

// ---- Options, read by mesher-rate's own handlers ----

// The text of a Python value for an option: a text as it is, a number as the shortest text
// that reads back as the same double.
std::string OptionText(const py::handle& value) {
  // A text goes through untouched, so a caller can write "1.5" or whatever else the option's
  // handler reads; a bool or a numpy number is no str and takes the number path below.
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  double v = 0.0;
  try {
    // Python's own float conversion takes ints, numpy numbers and objects with __float__.
    // numpy.float32(0.1) is widened first, so its text is 0.10000000149011612, which narrows back
    // to the same single.
    v = py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
  } catch (const py::error_already_set&) {
    return py::str(value).cast<std::string>();  // not a number: the handler says so
  }
  char buf[40];
  // Whole numbers come out without a point, 4.0 as "4", and 40 characters are enough for the
  // shortest form of a double.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

// Gives `value` to mesher-rate's option `name` ("--power"); its message becomes a ValueError.
void TakeOption(const char* name, const std::string& value, RateOptions& options) {
  for (const OptionEntry& o : RateOptionTable()) {
    if (std::strcmp(o.name, name) != 0) continue;
    std::string error;
    if (!o.handle(value, options, error)) throw py::value_error(error);
    return;
  }
  // Getting here means that the name in the calling code matches no table entry, a mistake in this
  // program and not in the caller's value, hence a logic_error instead of a ValueError.
  throw std::logic_error(std::string("no option ") + name);
}

// The field a sweep names; an unknown name is refused as --vary refuses it.
const FieldInfo& SweptFieldNamed(const std::string& name) {
  if (const FieldInfo* f = FindField(name)) return *f;
  // The made-up range 0:0:1 completes the option, so its handler can judge the name and word the
  // refusal. The logic_error after it is reached only if the handler accepts a name that FindField
  // does not know.
  RateOptions probe;
  TakeOption("--vary", name + "=0:0:1", probe);
  throw std::logic_error("unknown field " + name);
}

// The load: power and service factor as mesher-rate takes them; a service factor needs a power.
void TakeLoad(const py::object& power, const py::object& service_factor, RateOptions& options) {
  // None means not given and leaves the options as they are. A factor without a power is refused
  // here, before anything is rated.
  if (!power.is_none()) TakeOption("--power", OptionText(power), options);
  if (!service_factor.is_none()) {
    if (power.is_none()) throw py::value_error("--service-factor: give the load to carry with --power");
    TakeOption("--service-factor", OptionText(service_factor), options);
  }
}

// The engine rates in US customary units with the factors of its own rating; the design
// factors and SI units arrive with the design layer, under these same arguments.
void CheckUnitsAndFactors(const std::string& units, const py::kwargs& factors) {
  // Keyword arguments that a binding does not name end up in factors, so the loop below also stops
  // a misspelt argument: the first entry raises, and an empty set passes.
  if (units != "us") throw py::value_error("units: '" + units + "' is not available (us)");
  for (const auto& item : factors)
    throw py::value_error("unknown factor '" + py::str(item.first).cast<std::string>() + "'");
}

void Warn(const std::string& message) {
  // A nonzero result means that Python's warning filters turned the warning into an exception,
  // which is already set; error_already_set carries it on. The GIL must be held.
  if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 2) != 0) throw py::error_already_set();
}

// ---- Gear sets ----

struct GearSet {
  GearSetDescription g{};
};

py::object FieldValue(const GearSetDescription& g, const FieldInfo& f) {
  // A field is read through its single pointer if that is set, else through its integer one.
  // Passing the single as a double loses nothing, so numpy.float32 gets back the exact stored
  // value.
  if (f.single) return py::module_::import("numpy").attr("float32")(static_cast<double>(g.*f.single));
  return py::int_(g.*f.integer);
}

// Sets the fields of `g` from keyword arguments as --set does, warning of a value the field's
// entry screen would not take as it is.
void SetFields(GearSetDescription& g, const py::kwargs& fields) {
  // Works in three passes: all keywords are parsed before g is touched, then the values are
  // stored, then the warnings are raised. A value refused while parsing thus leaves g as it was.
  std::vector<FieldSetting> settings;
  for (const auto& item : fields) {
    const std::string name = py::str(item.first).cast<std::string>();
    RateOptions options;
    TakeOption("--set", name + "=" + OptionText(item.second), options);
    settings.push_back(options.settings.front());
  }
  std::string error;
  for (const FieldSetting& s : settings) SetField(g, *s.field, s.value, error);
  // The warnings look at the finished set, so the order of the keywords does not change what a
  // field is judged against. A warning turned into an error leaves from here with g already
  // changed, which is why the callers hand in a new or copied set.
  for (const FieldSetting& s : settings) {
    const std::string warning = EntryWarning(*s.field, s.value, g, FullTables());
    if (!warning.empty()) Warn(warning);
  }
}

std::string GearSetRepr(const GearSetDescription& g) {
  std::string out = "GearSet(";
  for (std::size_t k = 0; k < kFields.size(); ++k) {
    const FieldInfo& f = kFields[k];
    out += k == 0 ? "" : ",\n        ";
    out += f.name;
    out += '=';
    out += f.single ? ShortestText(g.*f.single) : std::to_string(g.*f.integer);
  }
  return out + ")";
}

// A path as a str or any os.PathLike.
std::string PathText(const py::object& path) {
  // os.fspath returns a str unchanged, asks a pathlib.Path for its text and raises TypeError for
  // something that is no path, such as a number.
  return py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
}

GearSet LoadGearSet(const py::object& path_object) {
  const std::string path = PathText(path_object);
  GearSet gs;
  const GearSetFileRead read = ReadGearSetFileNamed(path, gs.g);
  if (read.Read()) return gs;
  const std::string message = path + ": unable to read file: " + read.Reason();
  // FileNotFoundError is a subclass of OSError, so a caller that catches OSError gets both groups
  // of file errors; the results left over after them concern the content and become a ValueError.
  if (read.result == GearSetReadResult::kNoSuchFile) {
    // pybind11 has no ready C++ class for this exception, so the Python error is set by hand and
    // error_already_set then carries it out.
    PyErr_SetString(PyExc_FileNotFoundError, message.c_str());
    throw py::error_already_set();
  }
  if (read.NameRefused() || read.result == GearSetReadResult::kNotRegularFile ||
      read.result == GearSetReadResult::kReadError) {
    PyErr_SetString(PyExc_OSError, message.c_str());
    throw py::error_already_set();
  }
  throw py::value_error(message);
}

void SaveGearSet(const GearSet& gs, const py::object& path_object) {
  const std::string path = PathText(path_object);
  const SaveResult saved = SaveFile(path, GearSetFileText(gs.g));
  if (saved.ok()) return;
  // A nonzero error is an errno value and gets the system's text; a failed save with error zero
  // has no such text and is reported as refused.
  const std::string message = path + ": cannot save: " + (saved.error ? std::strerror(saved.error) : "refused");
  PyErr_SetString(PyExc_OSError, message.c_str());
  throw py::error_already_set();
}

py::tuple GearSetState(const GearSet& gs) {
  py::list values;
  for (const FieldInfo& f : kFields) {
    // Singles are stored as doubles, which hold them exactly. The state has no names, so a change
    // in the order of kFields would change the meaning of pickles already written.
    if (f.single) values.append(static_cast<double>(gs.g.*f.single));
    else values.append(static_cast<int>(gs.g.*f.integer));
  }
  return py::tuple(values);
}

GearSet GearSetFromState(const py::tuple& state) {
  // The length is checked before the loop indexes the tuple by field number; the casts below undo
  // the widening done by GearSetState without loss.
  if (state.size() != kFields.size()) throw py::value_error("a gear set has 36 values");
  GearSet gs;
  for (std::size_t k = 0; k < kFields.size(); ++k) {
    const FieldInfo& f = kFields[k];
    if (f.single) gs.g.*f.single = static_cast<float>(state[k].cast<double>());
    else gs.g.*f.integer = static_cast<std::int16_t>(state[k].cast<int>());
  }
  return gs;
}

// ---- Ratings ----

// A rating's row as mesher-rate writes it, column by column: singles as numpy.float32, flags
// as bool, texts as str, and None where a cell is empty.
class Rating {
 public:
  explicit Rating(py::dict values) : values_(std::move(values)) {}
  py::object Get(const std::string& name) const {
    // Python calls __getattr__ after normal lookup has failed, so probes such as hasattr or copy's
    // search for special methods end here and need an AttributeError to understand that the name
    // is absent.
    if (!values_.contains(name)) throw py::attribute_error("Rating has no column '" + name + "'");
    return values_[name.c_str()];
  }
  py::dict ToDict() const { return py::dict(values_); }
  py::list Dir() const {
    // The columns are not attributes of the class, so without this list dir() and tab completion
    // would not show them.
    py::list names;
    for (const auto& item : values_) names.append(item.first);
    for (const char* name : {"to_dict", "_repr_html_"}) names.append(name);
    return names;
  }
  std::string Repr() const {
    std::string out = "Rating(";
    bool first = true;
    for (const auto& item : values_) {
      out += first ? "" : ",\n       ";
      first = false;
      out += py::str(item.first).cast<std::string>() + "=" + py::repr(item.second).cast<std::string>();
    }
    return out + ")";
  }
  std::string Html() const {
    std::string out = "<table><tr><th>column</th><th>value</th></tr>";
    for (const auto& item : values_) {
      // None becomes an empty cell, as in the csv. The escaping below reads the original value
      // character by character, so the ampersand of an inserted entity is not escaped again.
      std::string value = item.second.is_none() ? "" : py::str(item.second).cast<std::string>();
      std::string escaped;
      for (char c : value) {
        if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else if (c == '&') escaped += "&amp;";
        else escaped += c;
      }
      out += "<tr><td>" + py::str(item.first).cast<std::string>() + "</td><td>" + escaped + "</td></tr>";
    }
    return out + "</table>";
  }
  // Compares as Python dicts do, by key and value. Absent values are None, which equals itself
  // where a NaN would not.
  bool Equals(const Rating& other) const { return values_.equal(other.values_); }

 private:
  py::dict values_;
};

py::object Single(double v, bool has_value) {
  // Narrowed before the check, so that a double beyond the range of a single becomes infinite and
  // gives None as well.
  const float single = static_cast<float>(v);
  if (!has_value || !std::isfinite(single)) return py::none();
  return py::module_::import("numpy").attr("float32")(static_cast<double>(single));
}

py::object OptionalText(const std::string& text) { return text.empty() ? py::object(py::none()) : py::str(text); }

// The row of one rating: the point's leading values, the rating's columns, the problem (with
// `note`), the load's columns when a power is given.
Rating RatingOf(const RatingResult& r, const RateOptions& options, const std::vector<std::pair<const char*, double>>& lead,
                const std::string& note = std::string()) {
  // A dict keeps the order of insertion, so the order of these assignments is the column order.
  // Sweep fills its dict in the same sequence, so a column added here belongs there too.
  py::dict values;
  for (const auto& [name, value] : lead) values[name] = Single(value, true);
  for (const ResultColumn& c : ResultColumns()) {
    values[c.name] = Single(c.value(r), HasValue(c, r));
    // The over-velocity flag is not a ResultColumn of its own; it is slipped in right after the
    // column marked limit_follows.
    if (c.limit_follows) values[kOverVelocityColumn] = py::bool_(r.over_velocity_limit);
  }
  values["problem"] = OptionalText(ProblemText(r, note));
  if (options.power_given) {
    const LoadCells load = LoadCellsOf(r, options.power, options.service_factor);
    // The pointer walks the fixed list of load column names, so the statements must stay in the
    // list's order: power, service factor, rated power, governing mode, the factors, and the
    // carries flag last.
    const char* const* name = kLoadColumnNames;
    values[*name++] = Single(load.power, true);
    values[*name++] = Single(load.service_factor, true);
    // The 0.0f is a filler that does not show: without a value, Single returns None.
    values[*name++] = Single(load.rated_hp.value_or(0.0f), load.rated_hp.has_value());
    values[*name++] = load.governing ? py::object(py::str(load.governing)) : py::object(py::none());
    for (const std::optional<float>& f : load.factor) values[*name++] = Single(f.value_or(0.0f), f.has_value());
    values[*name] = py::bool_(load.carries);
  }
  return Rating(std::move(values));
}

Rating Rate(const GearSet& gs, const py::object& power, const py::object& service_factor, const std::string& units,
            const py::kwargs& factors) {
  RateOptions options;
  TakeLoad(power, service_factor, options);
  CheckUnitsAndFactors(units, factors);
  RatingResult r;
  {
    // Inside this block only C++ data is touched, because other Python threads may run meanwhile;
    // the dict of the result is built after the lock is back.
    py::gil_scoped_release unlocked;
    PointRater rater(FullTables());
    r = rater.Rate(gs.g);
  }
  return RatingOf(r, options, {});
}

py::list Solve(const GearSet& gs, const std::string& field, const py::object& power, const py::object& service_factor,
               const py::object& low, const py::object& high, const py::kwargs& factors) {
  RateOptions options;
  TakeLoad(power, service_factor, options);
  CheckUnitsAndFactors("us", factors);
  if (low.is_none() != high.is_none()) throw py::value_error("--solve " + field + ": give both low and high, or neither");
  // Rebuilds the option's own text: face_width with low 0.5 and high 2 gives "face_width=0.5:2",
  // and without limits the bare field name is passed.
  TakeOption("--solve", low.is_none() ? field : field + "=" + OptionText(low) + ":" + OptionText(high), options);
  std::vector<SolveRow> rows;
  std::string error;
  bool solved = false;
  {
    // SolveField reports through rows and error without making Python objects; a failure is raised
    // as a ValueError once the GIL is held again.
    py::gil_scoped_release unlocked;
    solved = SolveField(gs.g, options, FullTables(), rows, error);
  }
  if (!solved) throw py::value_error("--solve: " + error);
  py::list ratings;
  for (const SolveRow& row : rows)
    ratings.append(RatingOf(row.rated.rating, options, {{options.solve->name, row.value}}, row.note));
  return ratings;
}


// ---- The tooth ----

// One member's tooth drawing as values by name (the outline's and the J search's), with the SVG
// of mesher-rate's --tooth. Frozen: no attribute can be set.
class Tooth {
 public:
  Tooth(py::dict values, std::string svg) : values_(std::move(values)), svg_(std::move(svg)) {}
  py::object Get(const std::string& name) const {
    // This must be an AttributeError for the same reason as in Rating::Get.
    if (!values_.contains(name)) throw py::attribute_error("Tooth has no value '" + name + "'");
    return values_[name.c_str()];
  }
  py::list Dir() const {
    py::list names;
    for (const auto& item : values_) names.append(item.first);
    for (const char* name : {"to_dict", "_repr_svg_"}) names.append(name);
    return names;
  }
  py::dict ToDict() const { return py::dict(values_); }
  std::string Repr() const {
    return "Tooth(" + py::str(values_["member"]).cast<std::string>() +
           ", J=" + py::repr(values_["J"]).cast<std::string>() + ")";
  }
  const std::string& Svg() const { return svg_; }

 private:
  py::dict values_;
  std::string svg_;
};

// A read-only numpy array of doubles of the given shape.
py::array_t<double> FrozenArray(std::vector<double> values, std::vector<py::ssize_t> shape) {
  // The array is filled before it is locked, because mutable_data refuses a read-only array. The
  // caller's shape must multiply out to the number of values; the copy does not check it.
  py::array_t<double> a(shape);
  std::copy(values.begin(), values.end(), a.mutable_data());
  a.attr("flags").attr("writeable") = false;
  return a;
}

// A point of the drawing plane in inches as an array [x, y]; None when the mark is absent.
py::object PointInInches(PlanePoint p, float Pn, bool present = true) {
  if (!present) return py::none();
  // The drawing plane's unit is 1/Pn inch, so dividing by Pn gives inches: 1.25 at Pn 10 is 0.125
  // in.
  const double scale = static_cast<double>(Pn);
  return FrozenArray({p.x / scale, p.y / scale}, {2});
}

// A polyline in inches as an array of shape (n, 2).
py::array_t<double> PolylineInInches(const Polyline& line, float Pn) {
  // The points are laid out as x, y, x, y, which an array of shape (n, 2) reads as one point per
  // row; a line without points gives shape (0, 2), not None.
  std::vector<double> xy;
  for (const PlanePoint& p : line) {
    xy.push_back(p.x / static_cast<double>(Pn));
    xy.push_back(p.y / static_cast<double>(Pn));
  }
  return FrozenArray(std::move(xy), {static_cast<py::ssize_t>(line.size()), 2});
}

py::object LengthOrNone(double length, float Pn, bool present = true) {
  if (!present) return py::none();
  return py::float_(length / static_cast<double>(Pn));
}

// The values of `t`, the tooth of `member`, by the names of the outline's fields (lengths in
// inches) and of --detail's columns without the member's prefix.
py::dict ToothValues(const std::string& member, const ToothOutline& t, const MemberDetails& details) {
  const float Pn = details.normal_diametral_pitch;
  py::dict v;
  v["member"] = member;
  v["helical"] = py::bool_(t.helical);
  // J and no_j_reason exclude each other: a converged search has no reason, and one that did not
  // converge has no J.
  v["J"] = Single(static_cast<double>(t.detail.J), t.detail.converged);
  const char* reason = NoJReason(t.detail.ending);
  v["no_j_reason"] = OptionalText(t.detail.converged ? "" : reason);
  const std::array<double, kDetailColumnCount> values = DetailValues(details);
  const std::array<std::string, kDetailColumnCount>& names = DetailColumnNames();
  const std::string prefix = member + "_";
  for (std::size_t k = 0; k < kDetailColumnCount; ++k) {
    // The columns of both members come in one list; those that start with this member's prefix are
    // kept and lose it, so pinion_load_radius becomes load_radius, and the gear's columns are
    // skipped for a pinion.
    if (names[k].rfind(prefix, 0) != 0) continue;
    const std::string name = names[k].substr(prefix.size());
    // The pass count also stands in the table of doubles, but is taken from the detail itself so
    // that it becomes a Python int.
    if (name == "passes") v["passes"] = py::int_(t.detail.passes);
    else v[name.c_str()] = Single(values[k], std::isfinite(values[k]));
  }
  // From here on lengths are Python floats or float64 arrays at the outline's precision, while the
  // search's values above are narrowed to singles.
  v["pitch_radius"] = LengthOrNone(t.pitch_radius, Pn);
  v["base_radius"] = LengthOrNone(t.base_radius, Pn);
  v["outside_radius"] = LengthOrNone(t.outside_radius, Pn);
  v["root_radius"] = LengthOrNone(t.root_radius, Pn);
  v["half_pitch_angle"] = py::float_(t.half_pitch_angle);
  v["outline"] = PolylineInInches(t.outline, Pn);
  v["cut_through"] = py::bool_(t.cut_through);
  v["base_circle"] = PolylineInInches(t.base_circle, Pn);
  v["pitch_circle"] = PolylineInInches(t.pitch_circle, Pn);
  v["load_point"] = PointInInches(t.load_point, Pn);
  v["load_line_crossing"] = PointInInches(t.load_line_crossing, Pn);
  v["load_line"] = PolylineInInches(t.load_line, Pn);
  v["load_arrow_tail"] = PointInInches(t.load_arrow_tail, Pn);
  v["load_angle_degrees"] = py::float_(t.load_angle_degrees);
  v["has_section"] = py::bool_(t.has_section);
  // Marks of a section that was not found are given as None, so a filler position in the outline
  // cannot pass for a real point.
  v["section_left"] = PointInInches(t.section_left, Pn, t.has_section);
  v["section_right"] = PointInInches(t.section_right, Pn, t.has_section);
  v["lewis_parabola"] = PolylineInInches(t.lewis_parabola, Pn);
  v["fillet_circle_centre"] = PointInInches(t.fillet_circle_centre, Pn, t.has_section);
  v["fillet_circle_radius"] = LengthOrNone(t.fillet_circle_radius, Pn, t.has_section);
  v["has_iso_section"] = py::bool_(t.has_iso_section);
  v["iso_left"] = PointInInches(t.iso_left, Pn, t.has_iso_section);
  v["iso_right"] = PointInInches(t.iso_right, Pn, t.has_iso_section);
  v["iso_apex"] = PointInInches(t.iso_apex, Pn, t.has_iso_section);
  v["iso_thickness"] = LengthOrNone(t.iso_thickness, Pn, t.has_iso_section);
  return v;
}

Tooth ToothOf(const GearSet& gs, const std::string& member, const py::object& title) {
  if (member != "pinion" && member != "gear")
    throw py::value_error("member: expected 'pinion' or 'gear', not '" + member + "'");
  GearSet defaults;
  SetDefaults(defaults.g);
  // A byte-for-byte match with the defaults picks the name, so a set changed and then changed back
  // counts as the built-in one. A title from the caller replaces either name.
  std::string name = std::memcmp(&gs.g, &defaults.g, sizeof gs.g) == 0 ? kDefaultsName : "(gear set)";
  if (!title.is_none()) name = title.cast<std::string>();
  RatingResult r;
  ToothDrawing drawing;
  {
    py::gil_scoped_release unlocked;
    PointRater rater(FullTables());
    r = rater.Rate(gs.g);
    // The outlines are built from a complete rating's geometry, so any other status skips them;
    // the error is raised after the block, with the GIL held.
    if (r.status == RatingStatus::kRated) {
      const BendingInputPair in = BendingInputsOf(gs.g, r.geometry, r);
      drawing = ToothDrawing{name, GearSetCaption(gs.g, r.geometry, FullTables()), gs.g.normal_diametral_pitch,
                             ToothOutlineOf(in.pinion), ToothOutlineOf(in.gear)};
    }
  }
  if (r.status != RatingStatus::kRated)
    throw py::value_error("no tooth drawing: the set has no rating: " + ProblemText(r, std::string()));
  // The gear stands before the pinion in this initialiser; swapping the two would put each
  // member's search values under the other's names.
  const MemberDetails details{drawing.gear.detail, drawing.pinion.detail, drawing.normal_diametral_pitch};
  const ToothOutline& t = member == "pinion" ? drawing.pinion : drawing.gear;
  // The SVG shows both teeth whichever member was asked for, while the values belong to that
  // member alone.
  return Tooth(ToothValues(member, t, details), ToothSvg(drawing));
}

// ---- Sweeps ----

template <typename T>
py::array_t<T> NewArray(long n, T** data) {
  // Returns the array for the result dict and, through data, the address of its cells for the
  // rating to write to. The address is good as long as the array lives, and the cells hold nothing
  // meaningful until they are written.
  py::array_t<T> a(static_cast<py::ssize_t>(n));
  *data = a.mutable_data();
  return a;
}

// Texts as an object array: None for an empty text, and each run of equal texts one str.
py::array TextArray(const std::vector<std::string>& texts) {
  py::array a(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(texts.size())});
  auto* cells = static_cast<PyObject**>(a.mutable_data());
  py::object last = py::none();
  const std::string* last_text = nullptr;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Neighbouring equal texts share one str: "a", "a" and an empty text make one str used twice
    // and then None. Pointing into texts is enough, because the vector does not change during the
    // loop.
    if (!last_text || texts[i] != *last_text) {
      last = OptionalText(texts[i]);
      last_text = &texts[i];
    }
    // The cell gives up what numpy put there, which may be null, and then owns a new reference;
    // without inc_ref the text could be freed while the cell still points to it.
    Py_XDECREF(cells[i]);
    cells[i] = last.inc_ref().ptr();
  }
  return a;
}

// Names from a fixed list (the governing modes) as an object array: None for no name.
py::array NameArray(const std::vector<const char*>& names) {
  py::array a(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(names.size())});
  auto* cells = static_cast<PyObject**>(a.mutable_data());
  const char* last_name = nullptr;
  py::object last = py::none();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Comparing addresses is enough for names from a fixed list; an equal name at another address
    // would merely cost a second str. The start values, null and None, belong together, so missing
    // names at the front need no special case.
    if (names[i] != last_name) {
      last_name = names[i];
      last = last_name ? py::object(py::str(last_name)) : py::object(py::none());
    }
    Py_XDECREF(cells[i]);
    cells[i] = last.inc_ref().ptr();
  }
  return a;
}

// The values of one swept field as the record stores them, each checked as --set checks it (a
// value the field cannot hold raises). Of the values the field's entry screen would not take as
// they are, one is warned of, as mesher-rate warns of a sweep's ends: the first value, the
// least and the greatest (the range's ends and the pitch's undercut limit lie below or above
// them all), then the first fraction in a whole-number field.
SweptField SweptFieldOf(const std::string& name, const py::handle& values, const GearSetDescription& base) {
  SweptField s;
  s.field = &SweptFieldNamed(name);
  const py::array_t<double, py::array::forcecast> a = py::array_t<double, py::array::forcecast>::ensure(values);
  // A conversion that fails leaves an empty handle. A plain number becomes an array without
  // dimensions and of size 1, so it passes.
  if (!a || a.ndim() > 1) throw py::value_error(name + ": expected a number or a one-dimensional array of numbers");
  const double* v = a.data();
  s.values.resize(static_cast<std::size_t>(a.size()));
  // A scratch copy takes each value in turn and is read back, so s.values holds what the record
  // stores: 0.1 in a single-precision field comes back as 0.10000000149011612.
  GearSetDescription probe = base;
  std::vector<double> candidates;
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    std::string error;
    if (!std::isfinite(v[i])) {
      RateOptions refused;
      TakeOption("--set", name + "=" + OptionText(py::float_(v[i])), refused);
    }
    if (!SetField(probe, *s.field, v[i], error)) throw py::value_error(error);
    s.values[i] = s.field->single ? static_cast<double>(probe.*s.field->single) : probe.*s.field->integer;
  }
  if (s.values.empty()) return s;
  // Looks at the values as given, not as stored, because the warning is about the caller's input.
  // The early return above is needed, since an empty array has no first, least or greatest value.
  const auto [least, greatest] = std::minmax_element(v, v + s.values.size());
  candidates = {v[0], *least, *greatest};
  if (FieldRowOf(*s.field).whole) {
    const double* fraction = std::find_if(v, v + s.values.size(), [](double x) { return !IsWholeNumber(x); });
    if (fraction != v + s.values.size()) candidates.push_back(*fraction);
  }
  // The candidates are judged against the unchanged base, not the probe, and the loop stops at the
  // first warning, so a long array gives at most one warning per field.
  for (double candidate : candidates) {
    const std::string warning = EntryWarning(*s.field, candidate, base, FullTables());
    if (!warning.empty()) {
      Warn(warning);
      break;
    }
  }
  return s;
}

ArraySweep SweepOf(const GearSet& gs, bool grid, const py::object& threads, const py::object& shard,
                   const py::object& power, const py::object& service_factor, const std::string& units,
                   const py::kwargs& fields, RateOptions& options) {
  // Options that were given go through the command line's handlers and are then copied into the
  // sweep. DaskSweep calls this function for its checks alone.
  ArraySweep sweep;
  sweep.base = gs.g;
  sweep.grid = grid;
  TakeLoad(power, service_factor, options);
  // The keyword arguments are fields to sweep here, not factors, so an empty set is passed in
  // their place.
  if (units != "us") CheckUnitsAndFactors(units, py::kwargs());
  sweep.power_given = options.power_given;
  sweep.power = options.power;
  sweep.service_factor = options.service_factor;
  // hardware_concurrency returns 0 when the number is not known, hence the floor of one thread.
  sweep.threads = std::max(1u, std::thread::hardware_concurrency());
  if (!threads.is_none()) {
    TakeOption("--threads", OptionText(threads), options);
    sweep.threads = static_cast<unsigned>(options.threads);
  }
  if (!shard.is_none()) {
    const py::tuple kn = py::reinterpret_borrow<py::object>(shard).cast<py::tuple>();
    if (kn.size() != 2) throw py::value_error("--shard: expected K/N with whole numbers 0 <= K < N");
    // A shard (2, 8) is written out as "2/8" and judged by the option's own handler.
    TakeOption("--shard", OptionText(kn[0]) + "/" + OptionText(kn[1]), options);
    sweep.shard_index = options.shard_index;
    sweep.shard_count = options.shard_count;
  }
  if (fields.empty()) throw py::value_error("sweep: give the values of at least one field (face_width=[...])");
  for (const auto& item : fields) {
    const std::string name = py::str(item.first).cast<std::string>();
    for (const SweptField& other : sweep.fields)
      if (other.field->name == name) throw py::value_error("--vary " + name + ": " + name + " is already swept");
    // The fields keep the order of the keywords, which decides how the points of a grid run: the
    // last field changes fastest.
    sweep.fields.push_back(SweptFieldOf(name, item.second, gs.g));
  }
  if (grid) {
    long points = 1;
    for (const SweptField& f : sweep.fields) {
      const long n = static_cast<long>(f.values.size());
      // Dividing the limit instead of multiplying first keeps the product from overflowing: with a
      // limit of 1000, 300 points so far and 4 values, 300 > 250 refuses before 1200 is formed. An
      // empty field skips the division and makes the grid empty.
      if (n > 0 && points > kMaxSweepPoints / n)
        throw py::value_error("sweep: the grid has more than " + std::to_string(kMaxSweepPoints) + " points");
      points *= n;
    }
  } else {
    // A single number goes with every point; the arrays must be of one length.
    std::size_t length = 1;
    // Three values of face_width and one of pinion_rpm give length 3, and the rpm is repeated
    // three times below. With several differing lengths the last one counts, and the first field
    // that disagrees with it is named in the error.
    for (const SweptField& f : sweep.fields) length = f.values.size() != 1 ? f.values.size() : length;
    for (SweptField& f : sweep.fields) {
      if (f.values.size() == 1) f.values.assign(length, f.values.front());
      if (f.values.size() != length)
        throw py::value_error(std::string("sweep: ") + f.field->name + " has " + std::to_string(f.values.size()) +
                              " values where another field has " + std::to_string(length) +
                              "; give arrays of one length, or grid=True");
    }
  }
  return sweep;
}

py::dict Sweep(const GearSet& gs, bool grid, const py::object& threads, const py::object& shard,
               const py::object& power, const py::object& service_factor, const std::string& units,
               const py::kwargs& fields) {
  RateOptions options;
  const ArraySweep sweep = SweepOf(gs, grid, threads, shard, power, service_factor, units, fields, options);
  // The arrays are sized for this shard's share of the points, not for the whole sweep.
  const long n = sweep.LocalPoints();
  py::dict out;
  ArraySinks sinks;
  if (!shard.is_none()) out["index"] = NewArray(n, &sinks.index);
  // The address of the new sink element is used within the same call, so it does no harm that a
  // later emplace_back may move the elements.
  for (const SweptField& f : sweep.fields) out[f.field->name] = NewArray(n, &sinks.point.emplace_back());
  py::list pending_text;  // the text columns, filled after the rating
  // Texts are gathered in C++ vectors first, because making str objects needs the GIL, which is
  // released while rating.
  std::vector<std::string> problem(static_cast<std::size_t>(n));
  std::vector<const char*> governing(sweep.power_given ? static_cast<std::size_t>(n) : 0);
  sinks.problem = &problem;
  for (const ResultColumn& c : ResultColumns()) {
    out[c.name] = NewArray(n, &sinks.quantity.emplace_back());
    if (c.limit_follows) out[kOverVelocityColumn] = NewArray(n, &sinks.over_velocity);
  }
  // None holds the column's place: assigning to an existing key later keeps its position in the
  // dict. The governing column below is handled in the same way.
  out["problem"] = py::none();
  if (sweep.power_given) {
    const char* const* name = kLoadColumnNames;
    out[*name++] = NewArray(n, &sinks.power);
    out[*name++] = NewArray(n, &sinks.service_factor);
    out[*name++] = NewArray(n, &sinks.rated_hp);
    out[*name++] = py::none();
    sinks.governing = &governing;
    for (float*& factor : sinks.factor) out[*name++] = NewArray(n, &factor);
    out[*name] = NewArray(n, &sinks.carries);
  }
  {
    // sinks holds bare pointers into arrays owned by out, so no array may be removed or replaced
    // there until the rating has returned.
    py::gil_scoped_release unlocked;
    RateArraySweep(sweep, sinks);
  }
  out["problem"] = TextArray(problem);
  if (sweep.power_given) out["governing"] = NameArray(governing);
  return out;
}

py::object SweepFrame(const GearSet& gs, bool grid, const py::object& threads, const py::object& shard,
                      const py::object& power, const py::object& service_factor, const std::string& units,
                      const py::kwargs& fields) {
  const py::dict columns = Sweep(gs, grid, threads, shard, power, service_factor, units, fields);
  return py::module_::import("pandas").attr("DataFrame")(columns);
}

struct ShardRun {};

// The sweep in `shards` shards (one per worker when not given) rated on a Dask cluster's
// workers, merged back in point order.
py::object DaskSweep(const py::object& client, const GearSet& gs, const py::object& shards, bool grid,
                     const py::object& threads, const py::object& power, const py::object& service_factor,
                     const std::string& units, const py::kwargs& fields) {
  long n = 0;
  // Workers are counted once, at the time of the call; a cluster that has none yet still gets one
  // shard through the floor below.
  if (shards.is_none()) n = static_cast<long>(py::len(client.attr("scheduler_info")()["workers"]));
  else n = shards.cast<long>();
  n = std::max(1L, n);
  // Checks the arguments here, before anything is sent to the cluster.
  RateOptions options;
  // The returned sweep is thrown away. Passing shard (0, n) also puts the shard count through its
  // handler, and warnings about field values appear in the caller's own process.
  SweepOf(gs, grid, threads, py::make_tuple(0, n), power, service_factor, units, fields, options);
  const py::object frame = py::module_::import("mesher").attr("_ShardRun")();
  py::list futures;
  for (long k = 0; k < n; ++k) {
    // Each task gets its own copy of the keywords, so the entries added below do not reach the
    // caller's fields.
    py::dict kw = fields.attr("copy")();
    kw["grid"] = grid;
    kw["threads"] = threads;
    kw["shard"] = py::make_tuple(k, n);
    kw["power"] = power;
    kw["service_factor"] = service_factor;
    kw["units"] = units;
    // submit keeps this keyword for itself. It tells Dask not to treat the call as a pure function
    // whose result may be reused for equal arguments.
    kw["pure"] = false;
    futures.append(client.attr("submit")(frame, gs, **kw));
  }
  const py::object parts = client.attr("gather")(futures);
  const py::object pandas = py::module_::import("pandas");
  py::object merged = pandas.attr("concat")(parts, py::arg("ignore_index") = true);
  // With two shards and five points the parts arrive with indexes 0, 2, 4 and 1, 3; sorting by the
  // index column restores 0 to 4.
  merged = merged.attr("sort_values")("index", py::arg("kind") = "stable");
  // The index column is there because of the shard argument, so it is dropped, and the row labels
  // are renumbered from 0 as in an unsharded frame.
  return merged.attr("drop")(py::arg("columns") = "index").attr("reset_index")(py::arg("drop") = true);
}

}  // namespace

}  // namespace mesher

// Runs when Python imports the module. The classes are registered before the module functions that
// take or return them, so that pybind11 can show their Python names in the signatures.
PYBIND11_MODULE(mesher, m) {
  using namespace mesher;
  m.doc() = "Spur and helical gear sets rated to AGMA 218.01-1982: the engine of mesher-rate, with its field names, "
            "columns and messages. Lengths are in inches, speeds in rev/min, powers in horsepower, stresses in psi, "
            "angles in degrees.";
  m.attr("__version__") = kVersion;

  py::class_<GearSet> gear_set(m, "GearSet", R"(A gear set: a pinion and its mating gear, the 36 fields of a gear-set file.

Each field is an attribute by its name (face_width in inch, pinion_rpm in rev/min, gear_sac in
psi, ...; see mesher-rate --help); single-precision fields read as numpy.float32, the two integer
fields (pinion_mounting, gearset_type) as int. A gear set does not change: replace() makes a new one.)");
  gear_set
      .def(py::init([](const py::kwargs& fields) {
             // Fields that are not named keep the built-in default, since SetDefaults runs before
             // SetFields.
             GearSet gs;
             SetDefaults(gs.g);
             SetFields(gs.g, fields);
             return gs;
           }),
           "The built-in defaults with the given fields replaced, as replace() does.")
      .def_static("defaults", [] {
            GearSet gs;
            SetDefaults(gs.g);
            return gs;
          }, "The built-in default gear set, the one the program starts with.")
      .def_static("load", &LoadGearSet, py::arg("path"),
                  "Reads a gear-set file (36 values). Raises FileNotFoundError or OSError for a file that does not "
                  "open and ValueError for one that does not hold a gear set, with mesher-rate's reason.")
      .def("save", &SaveGearSet, py::arg("path"),
           "Writes the gear-set file as the program saves it: a complete replacement, never a half-written file. "
           "Raises OSError when the file cannot be written.")
      .def("replace", [](const GearSet& gs, const py::kwargs& fields) {
             // Works on a copy, so the original keeps its values and with them its hash.
             GearSet out = gs;
             SetFields(out.g, fields);
             return out;
           },
           "A new gear set with the given fields (by name) replaced. A value the field cannot hold raises "
           "ValueError; one its entry screen would not take as it is is kept after a warning.")
      .def("to_dict", [](const GearSet& gs) {
             py::dict d;
             for (const FieldInfo& f : kFields) d[f.name] = FieldValue(gs.g, f);
             return d;
           }, "The fields by name, in file order.")
      .def("__repr__", [](const GearSet& gs) { return GearSetRepr(gs.g); })
      .def("__eq__", [](const GearSet& a, const GearSet& b) {
             // Compares the stored bytes, in step with __hash__ below: 0.0 and -0.0 count as
             // different, and a NaN equals one with the same bytes.
             return std::memcmp(&a.g, &b.g, sizeof a.g) == 0;
           }, py::is_operator())
      .def("__hash__", [](const GearSet& gs) {
             // By default Python salts the hash of bytes for each process, so the number serves
             // dicts and sets within one run and not as a lasting key.
             return py::hash(py::bytes(reinterpret_cast<const char*>(&gs.g), sizeof gs.g));
           })
      .def(py::pickle(&GearSetState, &GearSetFromState));
  for (const FieldInfo& f : kFields) {
    const FieldRow& row = FieldRowOf(f);
    std::string doc = row.meaning;
    if (*row.unit) doc += std::string(" (") + row.unit + ")";
    // The lambda keeps a reference to f, which works because f is an element of kFields itself and
    // not a copy local to the loop.
    gear_set.def_property_readonly(f.name, [&f](const GearSet& gs) { return FieldValue(gs.g, f); }, doc.c_str());
  }

  // What a Dask worker runs: sweep_frame, in an object that pickles by its name.
  py::class_<ShardRun>(m, "_ShardRun")
      .def(py::init<>())
      .def("__call__", [](const ShardRun&, const GearSet& gs, const py::kwargs& kw) {
             // The function is looked up by name at the time of the call, so mesher must be
             // importable in the process that runs it.
             return py::module_::import("mesher").attr("sweep_frame")(gs, **kw);
           })
      .def(py::pickle([](const ShardRun&) { return py::tuple(); }, [](const py::tuple&) { return ShardRun(); }));

  // No constructor is registered, so Python gets a Rating from rate, solve or a pickle.
  py::class_<Rating>(m, "Rating", R"(The rating of a gear set: one row of mesher-rate's csv, column by column.

Singles are numpy.float32 (diameters and distances in inch, velocities in ft/min, powers in hp),
flags bool, texts str; None where the csv cell is empty. problem says why a set cannot be rated
or which member has no J. With a power given, the load's columns follow.)")
      .def("__getattr__", &Rating::Get)
      .def("__dir__", &Rating::Dir)
      .def("__repr__", &Rating::Repr)
      .def("__eq__", &Rating::Equals, py::is_operator())
      .def(py::pickle([](const Rating& r) { return r.ToDict(); }, [](const py::dict& d) { return Rating(d); }))
      .def("to_dict", &Rating::ToDict, "The columns by name, in mesher-rate's order.")
      .def("_repr_html_", &Rating::Html);


  // Neither a constructor nor pickling is registered, so a Tooth comes from tooth() and stays in
  // its process.
  py::class_<Tooth>(m, "Tooth", R"(One member's tooth as the bending geometry factor J sees it, in its normal section (the
virtual spur gear of a helical member): the outline and the marks of the critical-section
search, and the search's working values. Frozen: no value can be set, the arrays are read-only.

Drawing plane: the centre of the form gear at the origin, the tooth centreline along +y, the
loaded flank on the +x side. Points are float64 arrays [x, y] in inch, polylines float64 arrays
of shape (n, 2) in inch; a mark that is absent is None (a polyline: shape (0, 2)).
  member: "pinion" or "gear"; helical: drawn on the virtual spur gear of a helical member.
  J: the member's J (None when not found); no_j_reason: why not (None when found).
  pitch_radius, base_radius, outside_radius, root_radius (inch): the form gear's circles;
  half_pitch_angle (radian): pi / Nn, the space centrelines either side.
  outline: the root circle, the hob-tip fillet, the involute flank to the outside circle and
  back down the other side; cut_through: the fillets meet below the tip (outline empty).
  base_circle, pitch_circle: arcs across the same angle.
  load_point, load_line_crossing (0, rL), load_line, load_arrow_tail; load_angle_degrees (phiL).
  has_section: the search found the critical section; then section_left, section_right (the
  tangency points, sF apart, hF below the crossing), lewis_parabola, fillet_circle_centre,
  fillet_circle_radius (rhoF, inch).
  has_iso_section: ISO 6336's 30-degree tangents, with iso_left, iso_right, iso_apex,
  iso_thickness (sFn, inch).
J working values as mesher-rate --detail names them, without the member's prefix, numpy.float32
(None where the member has none): load_radius, load_angle (radian), critical_thickness,
lewis_height, fillet_radius (x Pn), theta (radian), passes (int), stress_correction (Kf),
form_factor (Y), virtual_teeth (Nn), and load_radius_in, critical_thickness_in,
lewis_height_in, fillet_radius_in (inch).
_repr_svg_: mesher-rate's --tooth drawing, which shows both members of the set side by side.)")
      .def("__getattr__", &Tooth::Get)
      .def("__dir__", &Tooth::Dir)
      .def("__repr__", &Tooth::Repr)
      .def("to_dict", &Tooth::ToDict, "The values by name.")
      .def("_repr_svg_", &Tooth::Svg,
           "The SVG mesher-rate --tooth writes for the set: both members side by side, this one among them.");

  // The function's last parameter collects keywords not listed here, so rate(gs, powr=5) reaches
  // CheckUnitsAndFactors and is refused there instead of being ignored.
  m.def("rate", &Rate, py::arg("gs"), py::arg("power") = py::none(),
        py::arg("service_factor") = py::none(), py::arg("units") = "us",
        R"(Rates a gear set. power: transmitted horsepower at the pinion speed; service_factor: the
factor the load must be carried with (default 1, needs power). units: "us" (inch, lb, hp).)");
  // Arguments after gs are keyword-only, and keywords not listed here are taken as fields to
  // sweep; a new argument therefore must not share its name with a field.
  m.def("sweep", &Sweep, py::arg("gs"), py::kw_only(), py::arg("grid") = false, py::arg("threads") = py::none(),
        py::arg("shard") = py::none(), py::arg("power") = py::none(), py::arg("service_factor") = py::none(),
        py::arg("units") = "us",
        R"(Rates a gear set at many points: each field given by name with its values (arrays of one
length, or a single number for every point; grid=True rates every combination, the last field
fastest). Returns mesher-rate's csv columns as numpy arrays: float32 with NaN for an empty cell,
bool flags, object arrays of str (None when empty). threads: how many rate (default one per
processor); shard=(k, n): only the points whose index i has i mod n = k, with an index column.
power and service_factor add the load's columns, as for rate(). The GIL is released while rating.)");
  m.def("sweep_frame", &SweepFrame, py::arg("gs"), py::kw_only(), py::arg("grid") = false,
        py::arg("threads") = py::none(), py::arg("shard") = py::none(), py::arg("power") = py::none(),
        py::arg("service_factor") = py::none(), py::arg("units") = "us",
        "sweep() as a pandas DataFrame, a column per array.");
  // The factor defaults to 1.0 here and not to None as in rate, so passing None for power raises
  // TakeLoad's message.
  m.def("solve", &Solve, py::arg("gs"), py::arg("field"), py::arg("power"), py::arg("service_factor") = 1.0,
        py::arg("low") = py::none(), py::arg("high") = py::none(),
        R"(The values of `field` at which the gear set starts (or stops) carrying `power` hp with
`service_factor`, within low to high or the range of the field's entry screen: a Rating per
boundary, led by the field's value, a note in problem when there are several or none.)");
  m.def("tooth", &ToothOf, py::arg("gs"), py::arg("member"), py::arg("title") = py::none(),
        R"(The tooth of one member ("pinion" or "gear") of a gear set as its J sees it: a Tooth with
the outline and marks of mesher-rate's --tooth drawing as numpy arrays in inch and the J
working values of --detail. title: the set's name on the drawing, as mesher-rate gives its file
name (by default: (defaults) for the built-in set, as mesher-rate names it, and (gear set) for
another). Its _repr_svg_ is the
drawing of both members, byte for byte mesher-rate's. Raises ValueError for another member and
for a set that cannot be rated.)");
  // The shard argument of sweep is not offered, because DaskSweep sets it for each task.
  m.def("dask_sweep", &DaskSweep, py::arg("client"), py::arg("gs"), py::kw_only(), py::arg("shards") = py::none(),
        py::arg("grid") = false, py::arg("threads") = py::none(), py::arg("power") = py::none(),
        py::arg("service_factor") = py::none(), py::arg("units") = "us",
        R"(sweep_frame() on a Dask cluster: the points split into `shards` shards (default one per
worker), each rated by sweep_frame(shard=(k, shards)) on a worker, merged back in point order.
client: a dask.distributed Client whose workers can import mesher.)");
}
