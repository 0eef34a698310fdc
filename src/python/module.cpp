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

namespace py = pybind11;

namespace mesher {

namespace {

// ---- Arguments ----

// The name of a value's type, for messages.
std::string TypeName(const py::handle& value) { return Py_TYPE(value.ptr())->tp_name; }

// A str argument as UTF-8. One of another type is a TypeError, one that UTF-8 cannot hold (a
// lone surrogate) a ValueError, each led by `what`.
std::string TextOf(const py::handle& value, const std::string& what) {
  if (!py::isinstance<py::str>(value)) throw py::type_error(what + ": expected a str, not " + TypeName(value));
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
  if (text == nullptr) {
    py::error_already_set cause;
    throw py::value_error(what + ": " + py::str(cause.value()).cast<std::string>());
  }
  return std::string(text, static_cast<std::size_t>(size));
}

// A path as open() takes one: a str, bytes or an os.PathLike, in the bytes os.fsencode gives it
// (a TypeError for anything else); a NUL in it is refused as open() refuses it.
std::string PathText(const py::object& path) {
  const py::bytes encoded = py::module_::import("os").attr("fsencode")(path);
  std::string text = encoded;
  if (text.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
  return text;
}

// ---- The request, each value read by the study's taker of its option ----

// The text of a Python value for the option `what`: a text as it is, a number as the
// shortest text that reads back as the same double.
std::string OptionText(const py::handle& value, const std::string& what) {
  if (py::isinstance<py::str>(value)) return TextOf(value, what);
  double v = 0.0;
  try {
    v = py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
  } catch (const py::error_already_set&) {
    return TextOf(py::str(value), what);  // not a number: the handler says so
  }
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

// Gives `value` to the taker of an option; its message becomes a ValueError.
void Take(StudyValueTaker take, const std::string& value, StudyRequest& request) {
  std::string error;
  if (!take(value, request, error)) throw py::value_error(error);
}

// The request complete, or its fault's message as a ValueError.
void Complete(StudyRequest& request) {
  if (const StudyFault fault = Validate(request)) throw py::value_error(FaultMessage(fault));
}

// The designer's options of mesher-rate that rate(), sweep() and solve() take as keyword
// arguments, by the option's name with '_' for '-'.
constexpr const char* kFactorNames[] = {
    "application_factor", "life_hours", "cycles", "life_class", "life_curve", "reliability",
    "reliability_factor_pitting", "temperature", "temperature_factor", "size_factor",
    "surface_condition_factor", "life_factor_pitting", "life_factor_bending"};

// mesher-rate's options without a value that they take as keyword arguments: given when true.
constexpr const char* kFlagNames[] = {"notes"};

bool IsFlagName(const std::string& name) {
  return std::any_of(std::begin(kFlagNames), std::end(kFlagNames), [&](const char* f) { return name == f; });
}

// A factor option or a flag: a keyword argument that is an option, not a field.
bool IsFactorName(const std::string& name) {
  return IsFlagName(name) ||
         std::any_of(std::begin(kFactorNames), std::end(kFactorNames), [&](const char* f) { return name == f; });
}

std::string FactorNamesText() {
  std::string names;
  for (const char* f : kFactorNames) names += (names.empty() ? "" : ", ") + std::string(f);
  return names;
}

// The parts of a request beyond the load, the units and the factors, in the order they are taken.
struct RequestExtra {
  std::optional<std::string> solve;           // FIELD[=LOW:HIGH]
  std::vector<std::string> sweeps;            // FIELD=1:1:1 each: the fields as --vary names them
  std::optional<std::string> threads, shard;  // the texts of their values
};

// The request for a rating of a gear set: the built-in set (the module's own gear set takes
// its place), the load, the units, the factors (None leaves one out) and `extra`, each value
// read by the study's taker of its option so that every value is checked, converted and refused
// as mesher-rate does it, with its message.
StudyRequest RequestOf(const py::object& power, const py::object& service_factor, const std::string& units,
                       const py::dict& factors, const RequestExtra& extra = {}) {
  StudyRequest request;
  request.defaults = true;
  Take(TakeUnits, units, request);
  if (!power.is_none()) Take(TakePower, OptionText(power, "--power"), request);
  if (!service_factor.is_none()) Take(TakeServiceFactor, OptionText(service_factor, "--service-factor"), request);
  for (const auto& item : factors) {
    const std::string name = TextOf(item.first, "a factor's name");
    if (!IsFactorName(name)) throw py::value_error("unknown factor '" + name + "' (" + FactorNamesText() + ")");
    if (item.second.is_none()) continue;
    std::string option = "--" + name;
    std::replace(option.begin(), option.end(), '_', '-');
    if (IsFlagName(name)) {
      if (py::bool_(py::reinterpret_borrow<py::object>(item.second))) Take(TakeNotes, std::string(), request);
      continue;
    }
    Take(FactorOptionTaker(option), OptionText(item.second, option), request);
  }
  if (extra.solve) Take(TakeSolve, *extra.solve, request);
  for (const std::string& sweep : extra.sweeps) Take(TakeSweep, sweep, request);
  if (extra.threads) Take(TakeThreads, *extra.threads, request);
  if (extra.shard) Take(TakeShard, *extra.shard, request);
  Complete(request);
  return request;
}

// What mesher-rate refuses or warns of once it has the gear set: a life the set has no curve
// for, an overload counted twice.
void CheckFactorsFor(const StudyRequest& options, const GearSetDescription& g);

void Warn(const std::string& message) {
  if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 2) != 0) throw py::error_already_set();
}

// Raises ValueError with the faults that keep a gear set from being rated as asked, "; " between.
void RefuseFaults(const std::vector<std::string>& faults) {
  if (faults.empty()) return;
  std::string message;
  for (const std::string& f : faults) message += (message.empty() ? "" : "; ") + f;
  throw py::value_error(message);
}

// ---- Gear sets ----

struct GearSet {
  GearSetDescription g{};
};

py::object FieldValue(const GearSetDescription& g, const FieldInfo& f) {
  if (f.single) return py::module_::import("numpy").attr("float32")(static_cast<double>(g.*f.single));
  return py::int_(g.*f.integer);
}

// Sets the fields of `g` from keyword arguments as --set does, warning of a value the field's
// entry screen would not take as it is: tooth numbers set the diameters after every other field,
// and a through-hardened member's stress numbers follow its Brinell value unless given too.
void SetFields(GearSetDescription& g, const py::kwargs& fields) {
  StudyRequest options;
  options.defaults = true;
  for (const auto& item : fields) {
    const std::string name = TextOf(item.first, "a field name");
    Take(TakeSetting, name + "=" + OptionText(item.second, name), options);
  }
  Complete(options);
  std::string error;
  PointInputs inputs = options.point_inputs;
  NoteBaseMaterials(inputs, g);
  for (const FieldSetting& s : options.settings)
    if (!SetField(g, *s.field, s.value, error)) throw py::value_error(error);
  RefuseFaults(PointFaults(g, inputs, options, FullTables(), ""));
  CompletePoint(g, inputs);
  for (const FieldSetting& s : options.settings) {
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

GearSet LoadGearSet(const py::object& path_object) {
  const std::string path = PathText(path_object);
  GearSet gs;
  const GearSetFileRead read = ReadGearSetFileNamed(path, gs.g);
  if (read.Read()) return gs;
  const std::string message = QuotedName(path) + ": unable to read file: " + read.Reason();
  if (read.result == GearSetReadResult::kNoSuchFile) {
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
  std::string message = QuotedName(path) + ": cannot save: " + (saved.reason.empty() ? std::strerror(saved.error) : saved.reason);
  if (!saved.backup.empty()) message += "; the old file is kept as " + QuotedName(saved.backup);
  PyErr_SetString(PyExc_OSError, message.c_str());
  throw py::error_already_set();
}

py::tuple GearSetState(const GearSet& gs) {
  py::list values;
  for (const FieldInfo& f : kFields) {
    if (f.single) values.append(static_cast<double>(gs.g.*f.single));
    else values.append(static_cast<int>(gs.g.*f.integer));
  }
  return py::tuple(values);
}

// A gear set from the 36 values of GearSetState, as a pickle holds them.
GearSet GearSetFromState(const py::handle& state) {
  if (!py::isinstance<py::tuple>(state)) throw py::type_error("GearSet: expected the 36 values as a tuple, not " + TypeName(state));
  const py::tuple values = py::reinterpret_borrow<py::tuple>(state);
  if (values.size() != kFields.size()) throw py::value_error("GearSet: a gear set has 36 values");
  GearSet gs;
  for (std::size_t k = 0; k < kFields.size(); ++k) {
    const FieldInfo& f = kFields[k];
    const py::handle v = values[k];
    if (f.single && (py::isinstance<py::float_>(v) || py::isinstance<py::int_>(v)))
      gs.g.*f.single = static_cast<float>(py::float_(py::reinterpret_borrow<py::object>(v)).cast<double>());
    else if (!f.single && py::isinstance<py::int_>(v) && v.cast<long long>() >= -32768 && v.cast<long long>() <= 32767)
      gs.g.*f.integer = static_cast<std::int16_t>(v.cast<int>());
    else
      throw py::type_error(std::string("GearSet: ") + f.name + ": expected " + (f.single ? "a number" : "a 16-bit int") +
                           ", not " + py::repr(v).cast<std::string>());
  }
  return gs;
}

// GearSet.__new__: always a whole record, of `cls` (GearSet or a class derived from it): the
// built-in defaults with `fields` set, or the 36 values a pickle holds. The C++ object is made in
// place as pybind11's own constructors make it; __init__ then finds it made and leaves it.
py::object NewGearSet(const py::handle& cls, const py::args& state, const py::kwargs& fields) {
  const py::handle type = py::type::of<GearSet>();
  if (!PyType_Check(cls.ptr()) || !PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(cls.ptr()),
                                                    reinterpret_cast<PyTypeObject*>(type.ptr())))
    throw py::type_error("GearSet.__new__(" + py::repr(cls).cast<std::string>() + "): " +
                         py::repr(cls).cast<std::string>() + " is not a subtype of mesher.GearSet");
  GearSet gs;
  if (state.size() == 1 && fields.empty()) {
    gs = GearSetFromState(state[0]);
  } else if (state.empty()) {
    SetDefaults(gs.g);
    SetFields(gs.g, fields);
  } else {
    throw py::type_error("GearSet takes its fields by name (face_width=...)");
  }
  auto* made = reinterpret_cast<py::detail::instance*>(py::detail::make_new_instance(reinterpret_cast<PyTypeObject*>(cls.ptr())));
  py::object self = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(made));
  py::detail::value_and_holder v_h = made->get_value_and_holder(py::detail::get_type_info(typeid(GearSet)));
  v_h.value_ptr() = new GearSet(gs);
  v_h.type->init_instance(made, nullptr);
  return self;
}

// ---- Ratings ----

// A rating's row as mesher-rate writes it, column by column: singles as numpy.float32, flags
// as bool, texts as str, and None where a cell is empty.
class Rating {
 public:
  explicit Rating(py::dict values) : values_(std::move(values)) {}
  py::object Get(const std::string& name) const {
    if (!values_.contains(name)) throw py::attribute_error("Rating has no column '" + name + "'");
    return values_[name.c_str()];
  }
  py::dict ToDict() const { return py::dict(values_); }
  py::list Dir() const {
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
  bool Equals(const Rating& other) const { return values_.equal(other.values_); }

 private:
  py::dict values_;
};

py::object Single(double v, bool has_value) {
  const float single = static_cast<float>(v);
  if (!has_value || !std::isfinite(single)) return py::none();
  return py::module_::import("numpy").attr("float32")(static_cast<double>(single));
}

py::object OptionalText(const std::string& text) { return text.empty() ? py::object(py::none()) : py::str(text); }

// ---- The tooth ----

// One member's tooth drawing as values by name (the outline's and the J search's), with the SVG
// of mesher-rate's --tooth. Frozen: no attribute can be set.
class Tooth {
 public:
  Tooth(py::dict values, std::string svg) : values_(std::move(values)), svg_(std::move(svg)) {}
  py::object Get(const std::string& name) const {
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
  py::array_t<double> a(shape);
  std::copy(values.begin(), values.end(), a.mutable_data());
  a.attr("flags").attr("writeable") = false;
  return a;
}

// A number as a float; None when it is not finite.
py::object FiniteOrNone(double v) { return std::isfinite(v) ? py::object(py::float_(v)) : py::object(py::none()); }

// A point of the drawing plane in inches as an array [x, y]; None when the mark is absent or
// not finite.
py::object PointInInches(PlanePoint p, float Pn, bool present = true) {
  const double scale = static_cast<double>(Pn);
  const double x = p.x / scale, y = p.y / scale;
  if (!present || !std::isfinite(x) || !std::isfinite(y)) return py::none();
  return FrozenArray({x, y}, {2});
}

// A polyline in inches as an array of shape (n, 2).
py::array_t<double> PolylineInInches(const Polyline& line, float Pn) {
  std::vector<double> xy;
  for (const PlanePoint& p : line) {
    xy.push_back(p.x / static_cast<double>(Pn));
    xy.push_back(p.y / static_cast<double>(Pn));
  }
  return FrozenArray(std::move(xy), {static_cast<py::ssize_t>(line.size()), 2});
}

py::object LengthOrNone(double length, float Pn, bool present = true) {
  return present ? FiniteOrNone(length / static_cast<double>(Pn)) : py::none();
}

// The values of `t`, the tooth of `member`, by the names of the outline's fields (lengths in
// inches) and of --detail's columns without the member's prefix.
py::dict ToothValues(const std::string& member, const ToothOutline& t, const MemberDetails& details) {
  const float Pn = details.normal_diametral_pitch;
  py::dict v;
  v["member"] = member;
  v["helical"] = py::bool_(t.helical);
  v["J"] = Single(static_cast<double>(t.detail.J), t.detail.converged);
  const char* reason = NoJReason(t.detail.ending);
  v["no_j_reason"] = OptionalText(t.detail.converged ? "" : reason);
  const std::array<double, kDetailColumnCount> values = DetailValues(details);
  const std::array<std::string, kDetailColumnCount>& names = DetailColumnNames();
  const std::string prefix = member + "_";
  for (std::size_t k = 0; k < kDetailColumnCount; ++k) {
    if (names[k].rfind(prefix, 0) != 0) continue;
    const std::string name = names[k].substr(prefix.size());
    if (name == "passes") v["passes"] = py::int_(t.detail.passes);
    else v[name.c_str()] = Single(values[k], std::isfinite(values[k]));
  }
  v["pitch_radius"] = LengthOrNone(t.pitch_radius, Pn);
  v["base_radius"] = LengthOrNone(t.base_radius, Pn);
  v["outside_radius"] = LengthOrNone(t.outside_radius, Pn);
  v["root_radius"] = LengthOrNone(t.root_radius, Pn);
  v["half_pitch_angle"] = FiniteOrNone(t.half_pitch_angle);
  v["outline"] = PolylineInInches(t.outline, Pn);
  v["cut_through"] = py::bool_(t.cut_through);
  v["base_circle"] = PolylineInInches(t.base_circle, Pn);
  v["pitch_circle"] = PolylineInInches(t.pitch_circle, Pn);
  v["load_point"] = PointInInches(t.load_point, Pn, t.has_load);
  v["load_line_crossing"] = PointInInches(t.load_line_crossing, Pn, t.has_load);
  v["load_line"] = PolylineInInches(t.load_line, Pn);
  v["load_arrow_tail"] = PointInInches(t.load_arrow_tail, Pn, t.has_load);
  v["load_angle_degrees"] = t.has_load ? FiniteOrNone(t.load_angle_degrees) : py::none();
  v["has_section"] = py::bool_(t.has_section);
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
  std::string name = std::memcmp(&gs.g, &defaults.g, sizeof gs.g) == 0 ? kDefaultsName : "(gear set)";
  if (!title.is_none()) name = TextOf(title, "title");
  RatingResult r;
  ToothDrawing drawing;
  {
    py::gil_scoped_release unlocked;
    r = CallersRater().Rate(gs.g);
    if (r.status == RatingStatus::kRated) {
      const BendingInputPair in = BendingInputsOf(gs.g, r.geometry, r);
      drawing = ToothDrawing{name, GearSetCaption(gs.g, r.geometry, FullTables()), gs.g.normal_diametral_pitch,
                             ToothOutlineOf(in.pinion), ToothOutlineOf(in.gear)};
    }
  }
  if (r.status != RatingStatus::kRated)
    throw py::value_error("no tooth drawing: the set has no rating: " + ProblemText(r, std::string()));
  const MemberDetails details{drawing.gear.detail, drawing.pinion.detail, drawing.normal_diametral_pitch};
  const ToothOutline& t = member == "pinion" ? drawing.pinion : drawing.gear;
  return Tooth(ToothValues(member, t, details), ToothSvg(drawing));
}

void CheckFactorsFor(const StudyRequest& options, const GearSetDescription& g) {
  if (const std::string fault = LifeCurveFault(options.factors, g); !fault.empty()) throw py::value_error(fault);
  if (options.factors.application_factor.value_or(1.0) > 1.0 && options.service_factor > 1.0)
    Warn("--application-factor and --service-factor are both above 1: the overload may be counted twice");
}

// ---- Rows as arrays: a rating, a solve's rows and a sweep alike ----

// The arrays of `n` rows of mesher-rate's columns and the sinks that point into them. A text
// column is an object array whose cells hold the rows' text pointers until every row is rated,
// then the objects: the rating threads write into it (and first touch its pages) without the GIL.
struct RowArrays {
  RowArrays(std::vector<ArrayColumn> c, long n) : columns(std::move(c)), rows(n) {
    static_assert(sizeof(const char*) == sizeof(PyObject*));
    for (const ArrayColumn& column : columns) {
      py::object array = py::none();
      void* cells = nullptr;
      switch (column.kind) {
        case CellKind::kSingle: array = NewArray<float>(n, &cells); break;
        case CellKind::kFlag: array = NewArray<bool>(n, &cells); break;
        case CellKind::kIndex: array = NewArray<std::int64_t>(n, &cells); break;
        case CellKind::kText: {
          // Not set to anything here: every row writes its cell.
          py::array a(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(n)});
          cells = a.mutable_data();
          array = a;
          break;
        }
      }
      arrays.push_back(array);
      sinks.columns.push_back(cells);
    }
  }
  RowArrays(RowArrays&&) = default;
  RowArrays(const RowArrays&) = delete;
  RowArrays& operator=(const RowArrays&) = delete;
  RowArrays& operator=(RowArrays&&) = delete;
  // Text cells never made objects (the rating failed) are cleared, so that the array lets go of
  // no object it does not hold.
  ~RowArrays() {
    if (texts_made) return;
    for (std::size_t k = 0; k < arrays.size(); ++k)
      if (columns[k].kind == CellKind::kText)
        std::memset(sinks.columns[k], 0, static_cast<std::size_t>(rows) * sizeof(PyObject*));
  }

  template <typename T>
  static py::object NewArray(long n, void** cells) {
    py::array_t<T> a(static_cast<py::ssize_t>(n));
    *cells = a.mutable_data();
    return a;
  }

  // The columns by name, in order, once every row is rated.
  py::dict Columns() {
    if (!texts_made) {
      for (std::size_t k = 0; k < columns.size(); ++k)
        if (columns[k].kind == CellKind::kText) MakeTexts(sinks.columns[k]);
      texts_made = true;
    }
    py::dict out;
    for (std::size_t k = 0; k < columns.size(); ++k) out[columns[k].name.c_str()] = arrays[k];
    return out;
  }

  // Row `i` of `columns` (from Columns()) as a Rating: singles as numpy.float32, None for NaN.
  Rating RatingAt(const py::dict& values, long i) const {
    py::dict row;
    for (const ArrayColumn& c : columns) {
      py::object cell = values[c.name.c_str()][py::int_(i)];
      if (c.kind == CellKind::kSingle && std::isnan(cell.cast<float>())) cell = py::none();
      else if (c.kind == CellKind::kFlag) cell = py::bool_(cell.cast<bool>());
      else if (c.kind == CellKind::kIndex) cell = py::int_(cell.cast<std::int64_t>());
      row[c.name.c_str()] = cell;
    }
    return Rating(std::move(row));
  }

  // A text column's cells made objects in place: None for no text, one str for each text
  // however often it occurs. A run of equal cells is written, then its object's count of
  // references raised once by the run's length. Should a str fail to be made, the cells not yet
  // made are cleared. The cells are read as text pointers and written as objects through
  // memcpy: one memory, two pointer types.
  void MakeTexts(void* column) const {
    auto* bytes = static_cast<unsigned char*>(column);
    const auto text_at = [bytes](long i) {
      const char* text = nullptr;
      std::memcpy(&text, bytes + static_cast<std::size_t>(i) * sizeof text, sizeof text);
      return text;
    };
    std::unordered_map<const char*, py::object> made;
    long i = 0;
    try {
      while (i < rows) {
        const char* text = text_at(i);
        PyObject* object = Py_None;
        if (text) {
          auto [it, fresh] = made.try_emplace(text);
          if (fresh) it->second = py::str(text);
          object = it->second.ptr();
        }
        const long start = i;
        for (; i < rows && text_at(i) == text; ++i)
          std::memcpy(bytes + static_cast<std::size_t>(i) * sizeof object, &object, sizeof object);
        Py_SET_REFCNT(object, Py_REFCNT(object) + (i - start));
      }
    } catch (...) {
      std::memset(bytes + static_cast<std::size_t>(i) * sizeof(PyObject*), 0,
                  static_cast<std::size_t>(rows - i) * sizeof(PyObject*));
      throw;
    }
  }

  std::vector<ArrayColumn> columns;
  long rows;
  std::vector<py::object> arrays;
  ArraySinks sinks;
  ArrayTexts texts;
  bool texts_made = false;
};

// Whether this is the main thread, the one that runs Python's signal handlers.
bool OnMainThread() {
  const py::module_ threading = py::module_::import("threading");
  return threading.attr("current_thread")().is(threading.attr("main_thread")());
}

// Warns once of each design note that came up, as mesher-rate notes it on standard error.
void WarnNotes(const DesignNoteTally& notes) {
  for (const std::string& line : notes.Lines()) Warn(line);
}

// Rates the sweep's points into arrays, the GIL released, and warns of their design notes; a
// sweep of no field is the set itself. Between two of its blocks the calling thread, when it is
// the main thread, takes the GIL back for a moment to run the signal handlers: Ctrl-C stops every
// worker and raises KeyboardInterrupt, and the arrays go with the exception.
std::pair<py::dict, RowArrays> RateRows(const ArraySweep& sweep) {
  const long n = sweep.LocalPoints();
  RowArrays rows(ArrayColumnsOf(sweep.options, PointColumnNames(sweep)), n);
  DesignNoteTally notes;
  const bool main_thread = OnMainThread();
  bool whole = true;
  {
    py::gil_scoped_release unlocked;
    whole = RateArraySweep(sweep, rows.sinks, rows.texts, notes, [main_thread] {
      if (!main_thread) return true;
      py::gil_scoped_acquire held;
      return PyErr_CheckSignals() == 0;
    });
  }
  if (!whole) throw py::error_already_set();  // the handler's exception
  py::dict columns = rows.Columns();
  WarnNotes(notes);
  return {std::move(columns), std::move(rows)};
}

Rating Rate(const GearSet& gs, const py::object& power, const py::object& service_factor, const std::string& units,
            const py::kwargs& factors) {
  ArraySweep sweep;
  sweep.base = gs.g;
  sweep.options = RequestOf(power, service_factor, units, factors);
  CheckFactorsFor(sweep.options, gs.g);
  const auto [columns, rows] = RateRows(sweep);
  return rows.RatingAt(columns, 0);
}

py::list Solve(const GearSet& gs, const std::string& field, const py::object& power, const py::object& service_factor,
               const py::object& low, const py::object& high, const std::string& units, const py::kwargs& factors) {
  if (low.is_none() != high.is_none()) throw py::value_error("--solve " + field + ": give both low and high, or neither");
  const std::string solve =
      low.is_none() ? field : field + "=" + OptionText(low, "low") + ":" + OptionText(high, "high");
  RequestExtra extra;
  extra.solve = solve;
  const StudyRequest options = RequestOf(power, service_factor, units, factors, extra);
  CheckFactorsFor(options, gs.g);
  std::vector<SolveRow> solved;
  std::string error;
  bool found = false;
  {
    py::gil_scoped_release unlocked;
    found = SolveField(gs.g, options, options.point_inputs, FullTables(), solved, error);
  }
  if (!found) throw py::value_error("--solve: " + error);
  // The answer in the unit it was asked in.
  const Unit unit = options.solve_unit;
  const std::string name = LeadColumnName(options.solve->name, unit, true);
  RowArrays rows(ArrayColumnsOf(options, {name}), static_cast<long>(solved.size()));
  TextKeeper texts(rows.texts);
  DesignNoteTally notes;
  for (std::size_t i = 0; i < solved.size(); ++i) {
    const double given = unit == Unit::kNone ? solved[i].value : SiFromUs(unit, solved[i].value);
    FillRow(options, rows.sinks, i, 0, &given, 1, solved[i].rated, solved[i].note, texts);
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

// ---- Sweeps ----

// Refuses a value of a swept field with the message --set gives it, or SetField's.
[[noreturn]] void RefuseValue(const std::string& name, double v, const SweptField& s) {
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
SweptField SweptFieldOf(const std::string& name, const py::array_t<double>& a, const FieldSweep& parsed,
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
std::vector<std::string> SweepFaults(const ArraySweep& sweep) {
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
HeldSweep SweepOf(const GearSet& gs, bool grid, const py::object& threads, const py::object& shard,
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

py::dict Sweep(const GearSet& gs, bool grid, const py::object& threads, const py::object& shard,
               const py::object& power, const py::object& service_factor, const std::string& units,
               const py::kwargs& arguments) {
  const HeldSweep held = SweepOf(gs, grid, threads, shard, power, service_factor, units, arguments);
  return RateRows(held.sweep).first;
}

py::object SweepFrame(const GearSet& gs, bool grid, const py::object& threads, const py::object& shard,
                      const py::object& power, const py::object& service_factor, const std::string& units,
                      const py::kwargs& arguments) {
  const py::dict columns = Sweep(gs, grid, threads, shard, power, service_factor, units, arguments);
  return py::module_::import("pandas").attr("DataFrame")(columns);
}

struct ShardRun {};

// The sweep in `shards` shards (one per worker when not given) rated on a Dask cluster's
// workers, merged back in point order.
py::object DaskSweep(const py::object& client, const GearSet& gs, const py::object& shards, bool grid,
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
}  // namespace

}  // namespace mesher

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
      .def_static("__new__", &NewGearSet,
                  "The built-in defaults with the given fields replaced, as replace() does; never less "
                  "than a whole gear set.")
      .def(py::init([](const py::kwargs&) -> GearSet { throw std::logic_error("a GearSet is made by __new__"); }),
           "The built-in defaults with the given fields replaced, as replace() does (made by __new__; a set "
           "once made does not change).")
      .def_static("defaults", [] {
            GearSet gs;
            SetDefaults(gs.g);
            return gs;
          }, "The built-in default gear set, the one the program starts with.")
      .def_static("load", &LoadGearSet, py::arg("path"),
                  "Reads a gear-set file (36 values). path: a str, bytes or os.PathLike, as open() takes it (a NUL "
                  "in it is a ValueError). Raises FileNotFoundError or OSError for a file that does not open and "
                  "ValueError for one that does not hold a gear set, with mesher-rate's reason.")
      .def("save", &SaveGearSet, py::arg("path"),
           "Writes the gear-set file as the program saves it: a complete replacement, never a half-written file. "
           "path: a str, bytes or os.PathLike, as open() takes it (a NUL in it is a ValueError). Raises OSError "
           "with the reason when the file cannot be written.")
      .def("replace", [](const GearSet& gs, const py::kwargs& fields) {
             GearSet out = gs;
             SetFields(out.g, fields);
             return out;
           },
           "A new gear set with the given fields (by name) replaced, as mesher-rate's --set replaces them. "
           "pinion_teeth and gear_teeth set the diameters for those tooth numbers at the set's pitch and helix "
           "angle, after every other field; normal_module (mm) sets the pitch; the Sac and Sat of a member of "
           "hardness kind 0 follow a Brinell value given, unless they are given too. A member given another "
           "material or hardness kind is completed as the materials screen completes it (its kind follows the "
           "material unless given; at kind 0 Sac and Sat follow the Brinell value); a Sac, Sat or Brinell value "
           "not given that lies outside the new material's limits, or a kind the screens never give it, raises "
           "ValueError with mesher-rate's reason. A value the field cannot hold raises ValueError; one its entry "
           "screen would not take as it is is kept after a warning.")
      .def("to_dict", [](const GearSet& gs) {
             py::dict d;
             for (const FieldInfo& f : kFields) d[f.name] = FieldValue(gs.g, f);
             return d;
           }, "The fields by name, in file order.")
      .def("__repr__", [](const GearSet& gs) { return GearSetRepr(gs.g); })
      .def("__eq__", [](const GearSet& a, const GearSet& b) {
             return std::memcmp(&a.g, &b.g, sizeof a.g) == 0;
           }, py::is_operator())
      .def("__hash__", [](const GearSet& gs) {
             return py::hash(py::bytes(reinterpret_cast<const char*>(&gs.g), sizeof gs.g));
           })
      .def("__reduce__", [](const py::object& self) {
             // Made again by its type's __new__ from its 36 values.
             return py::make_tuple(py::type::of(self), py::make_tuple(GearSetState(self.cast<const GearSet&>())));
           });
  for (const FieldInfo& f : kFields) {
    const FieldRow& row = FieldRowOf(f);
    std::string doc = row.meaning;
    if (*row.unit) doc += std::string(" (") + row.unit + ")";
    gear_set.def_property_readonly(f.name, [&f](const GearSet& gs) { return FieldValue(gs.g, f); }, doc.c_str());
  }

  // What a Dask worker runs: sweep_frame, in an object that pickles by its name.
  py::class_<ShardRun>(m, "_ShardRun")
      .def(py::init<>())
      .def("__call__", [](const ShardRun&, const GearSet& gs, const py::kwargs& kw) {
             return py::module_::import("mesher").attr("sweep_frame")(gs, **kw);
           })
      .def(py::pickle([](const ShardRun&) { return py::tuple(); }, [](const py::tuple&) { return ShardRun(); }));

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


  py::class_<Tooth>(m, "Tooth", R"(One member's tooth as the bending geometry factor J sees it, in its normal section (the
virtual spur gear of a helical member): the outline and the marks of the critical-section
search, and the search's working values. Frozen: no value can be set, the arrays are read-only.

Drawing plane: the centre of the form gear at the origin, the tooth centreline along +y, the
loaded flank on the +x side. Points are float64 arrays [x, y] in inch, polylines float64 arrays
of shape (n, 2) in inch; a mark that is absent, or has no finite value, is None (a polyline: shape
(0, 2)).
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
notes=True adds the column notes after problem (mesher-rate's --notes). Each design note of the
set (a pinion that may be undercut, a face out of proportion, no load sharing, load cycles past
the curves, a temperature outside the rule's range) is warned of as a UserWarning, in
mesher-rate's words.)");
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
  m.def("solve", &Solve, py::arg("gs"), py::arg("field"), py::arg("power"), py::arg("service_factor") = 1.0,
        py::arg("low") = py::none(), py::arg("high") = py::none(), py::arg("units") = "us",
        R"(The values of `field` at which the gear set starts (or stops) carrying `power` hp (kW under
SI) with `service_factor`, within low to high (in SI units under SI) or the range of the field's
entry screen: a Rating per boundary, led by the field's value (solved_pinion_diameter for a
diameter, whose rated value is pinion_diameter), a note in problem when there are several or
none (naming the mode that governs there). units, the factors and notes as for rate(); a face
contact ratio of an answer a few percent below 1 is noted, as the load sharing and the bending
rating change just above it. Under units="si" the solved value is a float, the shortest that
gives its single back, as mesher-rate writes it: given back, the set carries.)");
  m.def("tooth", &ToothOf, py::arg("gs"), py::arg("member"), py::arg("title") = py::none(),
        R"(The tooth of one member ("pinion" or "gear") of a gear set as its J sees it: a Tooth with
the outline and marks of mesher-rate's --tooth drawing as numpy arrays in inch and the J
working values of --detail. title: the set's name on the drawing, as mesher-rate gives its file
name (by default: (defaults) for the built-in set, as mesher-rate names it, and (gear set) for
another). Its _repr_svg_ is the
drawing of both members, byte for byte mesher-rate's. Raises ValueError for another member and
for a set that cannot be rated.)");
  m.def("dask_sweep", &DaskSweep, py::arg("client"), py::arg("gs"), py::kw_only(), py::arg("shards") = py::none(),
        py::arg("grid") = false, py::arg("threads") = py::none(), py::arg("power") = py::none(),
        py::arg("service_factor") = py::none(), py::arg("units") = "us",
        R"(sweep_frame() on a Dask cluster: the points split into `shards` shards (default one per
worker), each rated by sweep_frame(shard=(k, shards)) on a worker, merged back in point order.
client: a dask.distributed Client whose workers can import mesher.)");
}
