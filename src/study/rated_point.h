// One point as mesher-rate rates it with a designer's options: the point completed (stress
// numbers that follow its hardness, tooth numbers), rated, the factors applied to its powers,
// and the values of the columns those options add.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "study/study_request.h"
#include "design/design_notes.h"
#include "design/design_rows.h"
#include "rating/agma2001/method.h"
#include "rating/point_rater.h"
#include "rating/result_columns.h"
#include "rating/rating.h"

namespace mesher {

struct RatedPoint {
  GearSetDescription set{};  // the record as rated, before the geometry's snap
  // With the factors applied to the four allowable powers. Under another method than AGMA
  // 218.01 its modes alone (ModeSummaryOf): status, refusal, the four powers in hp, the J flags.
  RatingResult rating;
  DesignValues design;
  DesignNoteBits notes = 0;  // what a designer is told of the point (DesignNotesOf)
  // Rated by AGMA 2001-D04: the method's own result, which the method's columns read.
  std::optional<Agma2001Method::Own> agma2001;

  bool by_method() const { return agma2001.has_value(); }
  // The method's result over `agma2001` (only when by_method()), good while the point lives.
  MethodResult Method() const { return Agma2001ResultOf(*agma2001); }
};

// The texts of the point's notes, in SI under `si`.
std::vector<std::string> NoteTexts(const RatedPoint& p, const StudyRequest& options);
std::string NoteText(DesignNote note, const RatedPoint& p, const StudyRequest& options);
// The texts, "; " between them: the notes column's cell.
std::string JoinedNotes(const RatedPoint& p, const StudyRequest& options);

// Why the point `g` (every record field set) cannot be rated as asked, once completed with
// `inputs`: a changed material or hardness kind that leaves a stale stress number or a pair the
// materials screen never makes (MaterialChangeFaults), a life for a member without a stress cycle
// curve. One fault a line; `give` names how a field is given ("--set ").
std::vector<std::string> PointFaults(GearSetDescription g, const PointInputs& inputs, const StudyRequest& options,
                                     const BuiltInTables& tables, const char* give);

// A member's material or hardness kind, whose change asks for the member's stress numbers again.
bool IsMaterialField(const FieldInfo& field);

// The load's cells of a rated point at the request's power: under another method than 218.01,
// from the method's own four powers in its units (kW under SI), as its columns give them.
LoadCells PointLoadCells(const RatedPoint& p, const StudyRequest& options);

// Completes `g` with `inputs`, rates it and applies the factor options. With no factor option
// given the rating is the engine's, every bit.
RatedPoint RatePoint(PointRater& rater, GearSetDescription g, const PointInputs& inputs, const StudyRequest& options);

}  // namespace mesher
