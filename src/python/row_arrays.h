// Rows as arrays: a rating, a solve's rows and a sweep alike, in mesher-rate's columns.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "design/design_notes.h"
#include "python/rating.h"
#include "python/sweep_arrays.h"

namespace mesher {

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

// Warns once of each design note that came up, as mesher-rate notes it on standard error.
void WarnNotes(const DesignNoteTally& notes);

// Rates the sweep's points into arrays, the GIL released, and warns of their design notes.
std::pair<py::dict, RowArrays> RateRows(const ArraySweep& sweep);

}  // namespace mesher
