#include "python/duty_keyword.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace py = pybind11;

namespace mesher {

namespace {

std::string TypeNameOf(const py::handle& value) { return Py_TYPE(value.ptr())->tp_name; }

}  // namespace

DutyTable DutyTableOf(const py::handle& duty) {
  const bool frame = py::hasattr(duty, "to_dict") && py::hasattr(duty, "columns") && !py::isinstance<py::dict>(duty);
  if (!frame && !py::isinstance<py::list>(duty) && !py::isinstance<py::tuple>(duty))
    throw py::type_error("duty: expected a pandas DataFrame or a list of dicts, not " + TypeNameOf(duty));
  const py::list records = frame ? py::list(duty.attr("to_dict")("records")) : py::list(py::reinterpret_borrow<py::object>(duty));
  DutyTable table;
  table.header_name = "duty's columns";
  // The columns in the order first named: a DataFrame's own, a list's keys as they come.
  if (frame)
    for (const py::handle name : duty.attr("columns")) table.columns.push_back(py::str(name).cast<std::string>());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const py::handle record = records[i];
    if (!py::isinstance<py::dict>(record))
      throw py::type_error("duty[" + std::to_string(i) + "]: expected a dict of a bin's values, not " +
                           TypeNameOf(record));
    for (const auto item : py::reinterpret_borrow<py::dict>(record)) {
      const std::string name = py::str(item.first).cast<std::string>();
      if (std::find(table.columns.begin(), table.columns.end(), name) == table.columns.end())
        table.columns.push_back(name);
    }
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const py::dict record = py::reinterpret_borrow<py::dict>(records[i]);
    DutyTable::Row row{"duty[" + std::to_string(i) + "]", std::vector<std::optional<double>>(table.columns.size())};
    for (std::size_t k = 0; k < table.columns.size(); ++k) {
      const py::str key(table.columns[k]);
      if (!record.contains(key)) continue;
      const py::handle v = record[key];
      if (v.is_none()) continue;
      double x = 0.0;
      if (py::isinstance<py::str>(v) || py::isinstance<py::bytes>(v) || py::isinstance<py::bool_>(v))
        throw py::value_error(row.name + ", column " + table.columns[k] + ": " + py::repr(v).cast<std::string>() +
                              " is not a number");
      try {
        x = py::float_(py::reinterpret_borrow<py::object>(v)).cast<double>();
      } catch (const py::error_already_set&) {
        throw py::value_error(row.name + ", column " + table.columns[k] + ": " + py::repr(v).cast<std::string>() +
                              " is not a number");
      }
      // A DataFrame holds a missing cell as NaN.
      if (frame && std::isnan(x)) continue;
      row.values[k] = x;
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

void TakeDutyKeyword(const py::handle& duty, StudyRequest& options) {
  const DutyRead read = DutySpectrumOf(DutyTableOf(duty), {options.si, options.factors.life_hours});
  if (!read.error.empty()) throw py::value_error("duty: " + read.error);
  options.duty = read.spectrum;
}

}  // namespace mesher
