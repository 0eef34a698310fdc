// The module's duty= keyword: a load spectrum given as a pandas DataFrame or a list of dicts
// (each dict a bin), with the names of a duty file's columns, read by the duty file's rules.
#pragma once

#include <pybind11/pybind11.h>

#include "study/study_request.h"
#include "design/duty_spectrum.h"

namespace mesher {

// The name under which mesher-rate's parser is told of a duty given by keyword (so that it checks
// the options that go with one, as with --duty FILE).
inline constexpr const char* kDutyKeywordSource = "(duty=)";

// The rows of a DataFrame (by its records; a cell that is NaN is a missing value, as an empty
// cell of a duty file is) or of a list of dicts (a missing key is a missing value), each named
// "duty[i]" by its position; a TypeError for anything else, a ValueError for a value that is not
// a number.
DutyTable DutyTableOf(const pybind11::handle& duty);

// Reads the keyword's spectrum into `options` (read by mesher-rate's parser with kDutyKeywordSource
// as the duty file): a ValueError naming the row and column of a bad spectrum.
void TakeDutyKeyword(const pybind11::handle& duty, StudyRequest& options);

}  // namespace mesher
