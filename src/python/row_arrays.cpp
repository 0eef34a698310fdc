#include "python/row_arrays.h"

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

// Whether this is the main thread, the one that runs Python's signal handlers.
static bool OnMainThread() {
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

}  // namespace mesher
