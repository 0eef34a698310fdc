// A point rated by the method the request names, when that is not AGMA 218.01: AGMA 2001-D04
// (2101-D04 under SI) through Agma2001Method, one per thread and kept along a sweep, with its
// inputs from the request's load and factor options.
#pragma once

#include <optional>
#include <string>

#include "model/record.h"
#include "rating/agma2001/method.h"
#include "rating/agma2001/rating.h"
#include "rating/geometry.h"
#include "study/study_request.h"

namespace mesher {

// What AGMA 2001 takes from the request for the record `g` with its pair geometry: the units
// (2101-D04 under SI), the power, the overload, size and surface condition factors, the
// reliability, the temperature and its factor, and each member's stress cycle factors ZN and YN
// from the life options by the curves the factor options use (design/factors.h).
// A design file's inputs (request.agma2001_base) are the start; each option given wins over them,
// a stress cycle curve's factor only where the file gives the member none.
agma2001::Inputs Agma2001InputsOf(const StudyRequest& request, const GearSetDescription& g, const PairGeometry& pair);

// AGMA 2001's inputs in other units: 2001-D04's (in, psi, hp, lbf, deg F) or 2101-D04's (mm, MPa,
// kW, N, deg C), each value converted in double and rounded once to a single.
agma2001::Inputs Agma2001InputsIn(agma2001::Inputs in, agma2001::Units units);

// The grade of a member: its own option's, else --grade's; none without either.
std::optional<int> MemberGrade(const MethodOptions& options, bool pinion);
// Why a member's grade gives it no stress numbers (a material or hardness the tables do not
// cover), naming the option and the member; empty when each graded member has them.
std::string GradeFault(const StudyRequest& request, const GearSetDescription& g);

// This thread's AGMA 2001 method, kept from one point to the next (a sweep reuses 908's factors
// while only the speed, quality number or stress numbers move).
Agma2001Method& CallersAgma2001Method();

// The four allowable powers of a method's result as a rating result of the engine (status,
// refusal, each mode's allowable power in hp, whether each member has a J, the over-velocity
// flag, the pair geometry), so that the load check, --solve and the chart read them as they read
// AGMA 218.01's. Powers in kW (2101-D04) are turned into hp, rounded once.
RatingResult ModeSummaryOf(const MethodResult& m, const PairGeometry& pair, float quality_number, bool metric);

}  // namespace mesher
