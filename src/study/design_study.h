// A design file as a study takes it, for mesher-rate and the module alike: the file read with
// care (a regular file, at most kMaxDesignFileBytes) and either its description or every refusal
// in the file's form; the method it is rated by; for AGMA 218.01 the request with the file's
// design factors and load beside what the caller gave; and the row of a rating by ISO 6336, cell
// by cell, in the method's own units (MPa, kW, N m).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/design_file.h"
#include "design/design_rating.h"
#include "design/row_columns.h"
#include "study/study_request.h"

namespace mesher {

// Whether a file is taken as a design file: its name ends in ".toml".
[[nodiscard]] bool IsDesignFileName(const std::string& name);

// A design file read from its name.
struct DesignFileLoad {
  std::optional<DesignDescription> description;
  // Without a description: each refusal as DesignRefusalText words it, in the file's order; or
  // the one reason the file could not be read (`unreadable`).
  std::vector<std::string> refusals;
  bool unreadable = false;  // the file could not be opened or read (not a refusal of its text)
  int error = 0;            // then the errno of the failure, 0 for a file that is not a regular one
  // What the reader chose where the file left a choice, in the same form.
  std::vector<std::string> notes;
  std::string text;  // the file's text as read, for a report's inputs as given
};
// Reads a regular file of at most kMaxDesignFileBytes (one byte more tells a longer one, which is
// refused whole) and the description in it.
[[nodiscard]] DesignFileLoad LoadDesignFile(const std::string& path);

// The method a request rates a design file by: the request's when it names one, else the file's.
MethodId DesignMethodOf(const StudyRequest& request, const DesignDescription& d);

// For AGMA 218.01 and AGMA 2001 on the record the file builds: the file's design factors, power
// and service factor put in the request wherever the request does not give them itself (a life
// given there stands for the file's hours and cycles alike; a duty there for the file's power),
// and the file's AGMA 2001 inputs as the request's base of them, in the request's units. Empty,
// or why the factors do not go together.
[[nodiscard]] std::string AddDesignLoad(const DesignDescription& d, StudyRequest& request);

// One cell of a design file's row.
struct DesignCell {
  std::string name;
  CellKind kind = CellKind::kSingle;
  double number = 0.0;  // kSingle: the single's value
  bool has_value = false;
  bool flag = false;    // kFlag
  std::string text;     // kText
};

// The names of the load's cells after the method's columns and the problem in a rating by
// ISO 6336: the pinion power and torque, the least safety factors asked for, the least allowable
// power and its mode, and whether the set carries the load at SHmin and SFmin.
inline constexpr const char* kIsoLoadCellNames[] = {"power_kw", "pinion_torque_nm", "SHmin", "SFmin",
                                                     "rated_kw", "governing", "carries"};

// The row of a rating by ISO 6336 (Iso6336Method's result): the method's columns (ISO symbols,
// MPa and kW as the method gives them), `problem` (the refusal with the design-file names it
// concerns), then the load's cells. Without a rating every number is empty.
std::vector<DesignCell> IsoRowCells(const DesignRating& rating, const Iso6336Method& method,
                                    const DesignDescription& d);

}  // namespace mesher
