#include "python/arguments.h"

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
#include "design/factor_options.h"
#include "python/duty_keyword.h"
#include "python/sweep_arrays.h"
#include "rating/point_rater.h"
#include "rating/result_columns.h"
#include "rating/tooth_outline.h"
#include "design/refusal_text.h"

namespace py = pybind11;

namespace mesher {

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

// mesher-rate's options without a value that they take as keyword arguments: given when true.
constexpr const char* kFlagNames[] = {"notes"};

static bool IsFlagName(const std::string& name) {
  return std::any_of(std::begin(kFlagNames), std::end(kFlagNames), [&](const char* f) { return name == f; });
}

// A factor option or a flag: a keyword argument that is an option, not a field.
bool IsFactorName(const std::string& name) {
  return IsFlagName(name) || name == "duty" || name == "method" || FactorOptionOfKeyword(name) != nullptr ||
         MethodOptionOfKeyword(name) != nullptr;
}


// The request for a rating of a gear set: the built-in set (the module's own gear set takes
// its place), the load, the units, the factors (None leaves one out) and `extra`, each value
// read by the study's taker of its option so that every value is checked, converted and refused
// as mesher-rate does it, with its message.
StudyRequest RequestOf(const py::object& power, const py::object& service_factor, const std::string& units,
                       const py::dict& factors, const RequestExtra& extra) {
  StudyRequest request;
  request.defaults = true;
  Take(TakeUnits, units, request);
  if (!power.is_none()) Take(TakePower, OptionText(power, "--power"), request);
  if (!service_factor.is_none()) Take(TakeServiceFactor, OptionText(service_factor, "--service-factor"), request);
  py::object duty;  // the duty keyword's spectrum, read once the other options are
  for (const auto& item : factors) {
    const std::string name = TextOf(item.first, "a factor's name");
    if (!IsFactorName(name)) throw py::value_error("unknown factor '" + name + "' (" + FactorKeywordsText() + ")");
    if (item.second.is_none()) continue;
    if (name == "duty") {
      duty = py::reinterpret_borrow<py::object>(item.second);
      Take(TakeDuty, kDutyKeywordSource, request);
      continue;
    }
    if (name == "method") {
      Take(TakeMethod, TextOf(item.second, "method"), request);
      continue;
    }
    if (const MethodOptionSpec* m = MethodOptionOfKeyword(name)) {
      Take(MethodOptionTaker(m->option), OptionText(item.second, m->option), request);
      continue;
    }
    const FactorOptionSpec* entry = FactorOptionOfKeyword(name);
    const std::string option = entry ? entry->option : "--" + name;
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
  if (duty) TakeDutyKeyword(duty, request);
  return request;
}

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

void CheckFactorsFor(const StudyRequest& options, const GearSetDescription& g) {
  if (const std::string fault = LifeCurveFault(options.factors, g); !fault.empty()) throw py::value_error(fault);
  if (options.factors.application_factor.value_or(1.0) > 1.0 && options.service_factor > 1.0)
    Warn("--application-factor and --service-factor are both above 1: the overload may be counted twice");
}

}  // namespace mesher
