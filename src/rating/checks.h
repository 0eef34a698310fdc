// The checks between the stages of a rating: whether the record and its derived geometry hold
// values the formulas take, whether the walk along the line of action has a value everywhere,
// and whether a finished rating can be shown. Each gives the refusal of the first fault it
// finds, or a refusal of kind kNone. The stages of rating.cpp call them between their formulas.
#pragma once

#include "model/record.h"
#include "rating/geometry.h"
#include "rating/pitting.h"
#include "rating/refusal.h"

namespace mesher {

struct RatingResult;

// The record and its derived geometry (diameters snapped) with the dynamic factor Kv for the
// present velocity: a positive pitch, a choice in every enumerated field, a finite number in
// every field the rating reads, a helix angle of 0 or more, tooth numbers of 1 or more, a
// positive speed, a finite Kv and a finite derived geometry, checked in that order.
[[nodiscard]] Refusal InputFault(const GearSetDescription& g, const DerivedGeometry& geometry, float kv);

// The walk along the line of action: a helical pinion's mean point outside its base circle, a
// count of contact lines within reach, the lowest point of single contact outside the pinion's
// base circle (or the mean point in its place), a helical mean point on the line of action, and
// a finite value for every quantity the set reads.
[[nodiscard]] Refusal PittingFault(const PittingResult& p);

// A rating that went through and cannot be shown: a factor or horsepower that is not a finite
// number, or one below 0 (which no rating shows).
[[nodiscard]] Refusal OutcomeFault(const RatingResult& r);

// A through-hardened pair with a member of Brinell hardness 0: no hardness ratio factor.
[[nodiscard]] Refusal BrinellZero(bool pinion_zero, bool gear_zero);

}  // namespace mesher
