// Every single-precision quantity a rating hands on, named once: the list the check of a
// finished rating, the record of the rating's bits and the tests all walk.
#pragma once

#include <span>

#include "rating/rating.h"

namespace mesher {

struct RatingQuantity {
  const char* name;     // the field's name, as in RatingResult or PittingResult
  const char* symbol;   // in the record of the rating's bits; nullptr: not recorded there
  // The order in which a finished rating checks it for a finite value, from 1; 0 when not
  // checked there (the pitting stage checks its own quantities first).
  int check_order;
  float RatingResult::*of_result;
  float PittingResult::*of_pitting;

  float In(const RatingResult& r) const { return of_pitting != nullptr ? r.pitting.*of_pitting : r.*of_result; }
};

// In the order of the record of bits, the quantities recorded there first.
std::span<const RatingQuantity> RatingQuantities();

}  // namespace mesher
