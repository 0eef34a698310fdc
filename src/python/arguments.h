// The module's arguments: Python values as the texts the study's takers read, the request of a
// rating from the keywords, and how a refusal or a warning reaches Python.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "model/record.h"
#include "study/request_options.h"
#include "study/study_request.h"

namespace mesher {

namespace py = pybind11;

// The name of a value's type, for messages.
std::string TypeName(const py::handle& value);
// A str argument as UTF-8; another type is a TypeError, one UTF-8 cannot hold a ValueError, each
// led by `what`.
std::string TextOf(const py::handle& value, const std::string& what);
// A path as open() takes one, in the bytes os.fsencode gives it.
std::string PathText(const py::object& path);
// The text of a Python value for the option `what`: a text as it is, a number as the shortest
// text that reads back as the same double.
std::string OptionText(const py::handle& value, const std::string& what);
// Gives `value` to the taker of an option; its message becomes a ValueError.
void Take(StudyValueTaker take, const std::string& value, StudyRequest& request);
// The request complete, or its fault's message as a ValueError.
void Complete(StudyRequest& request);
// A factor option or a flag: a keyword argument that is an option, not a field.
bool IsFactorName(const std::string& name);

// The parts of a request beyond the load, the units and the factors, in the order they are taken.
struct RequestExtra {
  std::optional<std::string> solve;           // FIELD[=LOW:HIGH]
  std::vector<std::string> sweeps;            // FIELD=1:1:1 each: the fields as --vary names them
  std::optional<std::string> threads, shard;  // the texts of their values
};

// The request for a rating of a gear set: the load, the units, the factors and `extra`.
StudyRequest RequestOf(const py::object& power, const py::object& service_factor, const std::string& units,
                       const py::dict& factors, const RequestExtra& extra = {});

// What mesher-rate refuses or warns of once it has the gear set: a life the set has no curve
// for, an overload counted twice.
void CheckFactorsFor(const StudyRequest& options, const GearSetDescription& g);

// A UserWarning.
void Warn(const std::string& message);
// Raises ValueError with the faults that keep a gear set from being rated as asked, "; " between.
void RefuseFaults(const std::vector<std::string>& faults);

}  // namespace mesher
