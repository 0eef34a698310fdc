#include "python/tooth.h"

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

namespace py = pybind11;

namespace mesher {

static py::object Single(double v, bool has_value) {
  const float single = static_cast<float>(v);
  if (!has_value || !std::isfinite(single)) return py::none();
  return py::module_::import("numpy").attr("float32")(static_cast<double>(single));
}

static py::object OptionalText(const std::string& text) { return text.empty() ? py::object(py::none()) : py::str(text); }

namespace {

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

}  // namespace

// A read-only numpy array of doubles of the given shape.
static py::array_t<double> FrozenArray(std::vector<double> values, std::vector<py::ssize_t> shape) {
  py::array_t<double> a(shape);
  std::copy(values.begin(), values.end(), a.mutable_data());
  a.attr("flags").attr("writeable") = false;
  return a;
}

// A number as a float; None when it is not finite.
static py::object FiniteOrNone(double v) { return std::isfinite(v) ? py::object(py::float_(v)) : py::object(py::none()); }

// A point of the drawing plane in inches as an array [x, y]; None when the mark is absent or
// not finite.
static py::object PointInInches(PlanePoint p, float Pn, bool present = true) {
  const double scale = static_cast<double>(Pn);
  const double x = p.x / scale, y = p.y / scale;
  if (!present || !std::isfinite(x) || !std::isfinite(y)) return py::none();
  return FrozenArray({x, y}, {2});
}

// A polyline in inches as an array of shape (n, 2).
static py::array_t<double> PolylineInInches(const Polyline& line, float Pn) {
  std::vector<double> xy;
  for (const PlanePoint& p : line) {
    xy.push_back(p.x / static_cast<double>(Pn));
    xy.push_back(p.y / static_cast<double>(Pn));
  }
  return FrozenArray(std::move(xy), {static_cast<py::ssize_t>(line.size()), 2});
}

static py::object LengthOrNone(double length, float Pn, bool present = true) {
  return present ? FiniteOrNone(length / static_cast<double>(Pn)) : py::none();
}

// The values of `t`, the tooth of `member`, by the names of the outline's fields (lengths in
// inches) and of --detail's columns without the member's prefix.
static py::dict ToothValues(const std::string& member, const ToothOutline& t, const MemberDetails& details) {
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

static Tooth ToothOf(const GearSet& gs, const std::string& member, const py::object& title) {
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

// The class Tooth.
void RegisterTooth(py::module_& m) {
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
}

// tooth().
void DefineTooth(py::module_& m) {
  m.def("tooth", &ToothOf, py::arg("gs"), py::arg("member"), py::arg("title") = py::none(),
        R"(The tooth of one member ("pinion" or "gear") of a gear set as its J sees it: a Tooth with
the outline and marks of mesher-rate's --tooth drawing as numpy arrays in inch and the J
working values of --detail. title: the set's name on the drawing, as mesher-rate gives its file
name (by default: (defaults) for the built-in set, as mesher-rate names it, and (gear set) for
another). Its _repr_svg_ is the
drawing of both members, byte for byte mesher-rate's. Raises ValueError for another member and
for a set that cannot be rated.)");
}

}  // namespace mesher
