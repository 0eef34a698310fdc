// The module's rating of a gear set: one row of mesher-rate's csv, column by column; and the
// functions rate() and solve().
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <utility>

namespace mesher {

namespace py = pybind11;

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

// The class Rating.
void RegisterRating(py::module_& m);
// rate() and solve().
void DefineRate(py::module_& m);
void DefineSolve(py::module_& m);

}  // namespace mesher
