#include "python/gear_set.h"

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

namespace py = pybind11;

namespace mesher {

static py::object FieldValue(const GearSetDescription& g, const FieldInfo& f) {
  if (f.single) return py::module_::import("numpy").attr("float32")(static_cast<double>(g.*f.single));
  return py::int_(g.*f.integer);
}

// Sets the fields of `g` from keyword arguments as --set does, warning of a value the field's
// entry screen would not take as it is: tooth numbers set the diameters after every other field,
// and a through-hardened member's stress numbers follow its Brinell value unless given too.
static void SetFields(GearSetDescription& g, const py::kwargs& fields) {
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

static std::string GearSetRepr(const GearSetDescription& g) {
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

static GearSet LoadGearSet(const py::object& path_object) {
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

static void SaveGearSet(const GearSet& gs, const py::object& path_object) {
  const std::string path = PathText(path_object);
  const SaveResult saved = SaveFile(path, GearSetFileText(gs.g));
  if (saved.ok()) return;
  std::string message = QuotedName(path) + ": cannot save: " + (saved.reason.empty() ? std::strerror(saved.error) : saved.reason);
  if (!saved.backup.empty()) message += "; the old file is kept as " + QuotedName(saved.backup);
  PyErr_SetString(PyExc_OSError, message.c_str());
  throw py::error_already_set();
}

static py::tuple GearSetState(const GearSet& gs) {
  py::list values;
  for (const FieldInfo& f : kFields) {
    if (f.single) values.append(static_cast<double>(gs.g.*f.single));
    else values.append(static_cast<int>(gs.g.*f.integer));
  }
  return py::tuple(values);
}

// A gear set from the 36 values of GearSetState, as a pickle holds them.
static GearSet GearSetFromState(const py::handle& state) {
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
static py::object NewGearSet(const py::handle& cls, const py::args& state, const py::kwargs& fields) {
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

// The class GearSet, with an attribute per field.
void RegisterGearSet(py::module_& m) {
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
}

}  // namespace mesher
