// A rating's refusal in words: as the rating screen shows it, pointing to the main menu choice
// that enters its fields ("CANNOT RATE: PINION HAS 0 TEETH OR FEWER (MAIN MENU CHOICE 5)."), and
// as mesher-rate's rows and the module give it, with the record fields named in that place.
#pragma once

#include <string>
#include <vector>

#include "rating/rating.h"
#include "rating/refusal.h"

namespace mesher {

// One line of at most 80 characters; "" for a refusal of kind kNone.
std::string RefusalText(const Refusal& refusal);

// The same line with the pointer to the main menu replaced by the record fields behind each
// choice it names ("(pinion_diameter, gear_diameter, face_width)"; choices after the first
// after "; or ").
std::string RefusalTextWithFields(const Refusal& refusal);

// The rows the rating screen and mesher-rate's text report show for a set without a rating: a
// Brinell hardness of 0 is announced first, then the refusal.
std::vector<std::string> RefusalRows(const RatingResult& r);

// What a row of mesher-rate or of the module says besides its numbers: why the set has no
// rating, or a member with no critical section (its J and bending rating are then left empty),
// each with the record fields to change named; then `note` after it.
std::string ProblemText(const RatingResult& r, const std::string& note);

// Whether the refusal is a method's of its own inputs beyond the record (kMethodInput and the
// kinds after it): its words are the method's `detail`, and mesher-rate and the module name its
// `inputs` as the design file does.
bool IsMethodRefusal(const Refusal& refusal);

// "face_width" as "FACE WIDTH".
std::string FieldTitle(const char* name);

}  // namespace mesher
