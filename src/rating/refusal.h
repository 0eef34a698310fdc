// Why a gear set has no rating, as data: what is wrong, and the record fields or the quantity
// worked out that it concerns. The rating words none of it: the screens word a refusal with the
// main menu choice that enters its fields, mesher-rate and the module with the fields' names
// (src/design).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "model/record.h"

namespace mesher {

struct RatingQuantity;

enum class RefusalKind : std::uint8_t {
  kNone,                      // the set has a rating
  // The record.
  kPitchNotAboveZero,         // the normal diametral pitch is 0, negative or not finite
  kNotAChoice,                // an enumerated field holds none of its whole numbers (the field)
  kNotFinite,                 // a field the rating reads is not a finite number (the field)
  kHelixBelowZero,            // a negative helix angle
  // The derived geometry.
  kNoWholeToothNumbers,       // the pitch gives no finite tooth numbers
  kPinionNoTeeth,             // the pinion has 0 teeth or fewer
  kGearNoTeeth,               // the gear has 0 teeth or fewer
  kSpeedNotAboveZero,         // the pinion speed is 0 or negative
  kNoDynamicFactor,           // the quality number gives no dynamic factor
  kDerivedGeometryNotFinite,  // the helix, the center distance, the ratio or px has no finite value
  // The walk along the line of action.
  kMeanDiameterInsideBase,    // a helical pinion's mean diameter lies inside its base circle
  kTooManyContactLines,       // more contact lines across the face than any gear has
  kContactInsideBase,         // the pinion's lowest point of single contact inside its base circle
  kProfileContactBelowOne,    // the same, as the profile contact ratio is below 1
  kMeanPointOffLine,          // a helical set's mean point of contact off the line of action
  kQuantityNotFinite,         // a quantity worked out has no finite value (the quantity)
  // The hardness ratio factor.
  kBrinellZero,               // a through-hardened member of Brinell hardness 0 (its field)
  // The outcome.
  kBelowZero,                 // J or an allowable horsepower below 0 (the quantity)
  // A method's own inputs beyond the record (another standard's materials, shifts, tolerances)
  // missing, invalid or outside what it covers, or an iteration of its without a solution: the
  // method's own words of it in `detail`.
  kMethodInput,
  // AGMA 2001-D04's own factors (rating/agma2001), a kind per member where the member matters;
  // the fields are the record fields the value comes from.
  kPinionRimBelowCurve,          // the pinion's backup ratio tR / ht is below 0.5, where the rim
                                 // thickness curve starts (the pinion's addendum and dedendum
                                 // factors and the normal pitch, which set ht)
  kGearRimBelowCurve,            // the same of the gear
  kReliabilityOutsideTable,      // a reliability outside 0.5 to 0.9999, the rows of the table
  kTemperatureFactorNeeded,      // a temperature above 250 F (120 C) without a temperature factor
  kPinionNoContactStressNumber,  // the table of Sac has no row for the pinion's grade and hardness
  kGearNoContactStressNumber,    // (the member's Brinell hardness)
  kPinionNoBendingStressNumber,  // the same of Sat
  kGearNoBendingStressNumber,
  kFaceBeyondLoadDistribution,   // a face width above 40 in (1020 mm), where the empirical load
                                 // distribution factor ends (face_width)
  kMethodValueNotFinite,         // a value given to a method, or a factor worked out from one, is
                                 // not a finite number: `detail` is the factor's symbol
  kMethodValueBelowZero,         // a method's factor or allowable power worked out below 0, which
                                 // no rating shows: `detail` is its symbol (an allowable power by
                                 // its column, gear_pitting_hp)
  // A method's own inputs that give no gear pair (no contact, pointed or interfering teeth, no
  // critical section of the root), that lie outside what its standard covers, or for which an
  // iteration of its finds no solution: its words in `detail`, the inputs in `inputs`.
  kMethodGeometry,
  kMethodNotCovered,
  kMethodNoConvergence,
};

// The most fields one refusal concerns.
inline constexpr std::size_t kMostRefusalFields = 4;

// Small and trivially copied: a rating carries one whether it refuses or not.
struct Refusal {
  RefusalKind kind = RefusalKind::kNone;
  std::uint8_t field_count = 0;
  std::uint8_t quantity_index = 0xff;  // in RatingQuantities(); 0xff: none
  // The record fields to change, by their place in kFields, the first `field_count` of them: the
  // field at fault, or the fields the fault comes from.
  std::array<std::uint8_t, kMostRefusalFields> field_indexes{};
  // kMethodInput: the method's words, in its own result (good until its next rating);
  // kMethodValueNotFinite, kMethodValueBelowZero: the symbol of the value, from the method's
  // tables.
  const char* detail = nullptr;
  // A method's refusal of its own inputs: their names as the design file gives them
  // ("pinion.hardness_hv, pinion.material"), in the method's own result; nullptr for none.
  const char* inputs = nullptr;

  const FieldInfo& Field(std::size_t k) const { return kFields[field_indexes[k]]; }
  // The quantity without a finite value, or below 0; nullptr for the other kinds.
  const RatingQuantity* Quantity() const;

  friend bool operator==(const Refusal&, const Refusal&) = default;
};

// A refusal of `kind` concerning `fields`, the record fields named (at most kMostRefusalFields).
Refusal RefusalOf(RefusalKind kind, std::initializer_list<const char*> fields);
// A refusal of `kind` concerning a quantity worked out, and the fields it comes from.
Refusal RefusalOf(RefusalKind kind, const RatingQuantity& quantity, std::initializer_list<const char*> fields = {});
// A refusal of `kind` concerning one field.
Refusal RefusalOf(RefusalKind kind, const FieldInfo& field);
// The place in kFields of the record field of that name.
std::uint8_t FieldIndex(const char* name);

}  // namespace mesher
