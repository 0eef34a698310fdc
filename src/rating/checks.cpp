#include "rating/checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "model/field_table.h"
#include "model/hardness_path.h"
#include "rating/quantities.h"
#include "rating/rating.h"

namespace mesher {

namespace {

bool Finite(float x) { return std::isfinite(x); }

// Whether any of `count` 32-bit words from `block` has all exponent bits set, as an infinity or a
// NaN of a single has: a whole block of floats looked at in one pass (a few instructions a word,
// no list of members to follow), as the filter before the checks by name. A word that is no float
// can only send a rating to those checks needlessly. Adding 2^23 to the exponent bits carries into
// bit 31 exactly when they are all set.
bool AnyWordNotFinite(const void* block, std::size_t count) {
  const unsigned char* bytes = static_cast<const unsigned char*>(block);
  std::uint32_t any = 0;
  for (std::size_t k = 0; k < count; ++k) {
    std::uint32_t word;
    std::memcpy(&word, bytes + k * sizeof word, sizeof word);
    any |= (word & 0x7f800000u) + 0x00800000u;
  }
  return (any & 0x80000000u) != 0;
}

// The floats of a record, with the word of its two short integers among them.
static_assert(sizeof(GearSetDescription) == (kFieldCount - 2) * sizeof(float) + 2 * sizeof(std::int16_t),
              "a record is its fields' words, without padding");
bool AnyRecordWordNotFinite(const GearSetDescription& g) {
  return AnyWordNotFinite(&g, sizeof g / sizeof(float));
}

// The floats of the pitting geometry, face_contact_ratio to pitting_geometry_factor.
bool AnyPittingWordNotFinite(const PittingResult& p) {
  constexpr std::size_t kFirst = offsetof(PittingResult, face_contact_ratio);
  constexpr std::size_t kLast = offsetof(PittingResult, pitting_geometry_factor);
  static_assert(kFirst == 0 && (kLast - kFirst) % sizeof(float) == 0);
  return AnyWordNotFinite(&p.face_contact_ratio, (kLast - kFirst) / sizeof(float) + 1);
}

const FieldInfo* FieldNamed(std::string_view name) { return FindField(name); }

// The quantity of the list that is the member `of` of a pitting result.
const RatingQuantity& QuantityOf(float PittingResult::*of) {
  for (const RatingQuantity& q : RatingQuantities())
    if (q.of_pitting == of) return q;
  return RatingQuantities().front();  // every float of a pitting result is in the list
}

// Record fields that no rating reads for their number: the helical flag is stored only, Rockwell
// hardness is shown only, the crowned and lapped flags are checked as choices and reach the
// rating through their correction factors, and the Brinell hardness and the finish are read on
// one hardness path only.
bool AlwaysRead(std::string_view name) {
  return name != "helical_flag" && name != "gear_rockwell" && name != "pinion_rockwell" &&
         name != "crowned_flag" && name != "lapped_flag" && name != "gear_brinell" &&
         name != "pinion_brinell" && name != "pinion_surface_finish";
}

// The single fields every rating reads, in file order.
struct CheckedFields {
  const FieldInfo* fields[kFieldCount];
  int count = 0;
};
const CheckedFields& AlwaysReadFields() {
  static const CheckedFields checked = [] {
    CheckedFields c{};
    for (const FieldInfo& field : kFields)
      if (field.single != nullptr && AlwaysRead(field.name)) c.fields[c.count++] = &field;
    return c;
  }();
  return checked;
}

// The enumerated fields the rating reads, in the order of their checks. Their choices are the
// whole numbers of the field's range: the rows of the material table, the gearset types and
// pinion mountings, 0 or 1 for a flag, and the hardness kinds the materials screen stores (0
// Brinell with Sat and Sac computed, 1 Brinell with them typed, 2 Rockwell C, 3 none). Only a
// loaded file or a field set by name brings another value; the rating refuses it rather than
// guess (a fraction rounded to a table row, a crowned flag of 2 that leaves Cmc as it was, a
// hardness kind of 1.5 taken as through-hardened).
constexpr const char* kChoiceFields[] = {
    "gear_material", "pinion_material", "gearset_type",       "pinion_mounting",
    "crowned_flag",  "lapped_flag",     "gear_hardness_kind", "pinion_hardness_kind",
};

// The record field and the ends of its range in the field table, found once: the check runs on
// every rating.
struct ChoiceCheck {
  const FieldInfo* field;
  double low, high;
};
using ChoiceChecks = std::array<ChoiceCheck, std::size(kChoiceFields)>;
const ChoiceChecks& ChoiceChecksOfFields() {
  static const ChoiceChecks checks = [] {
    ChoiceChecks c{};
    for (std::size_t k = 0; k < c.size(); ++k) {
      const FieldInfo* field = FieldNamed(kChoiceFields[k]);
      const AcceptedRange& range = FieldRowOf(*field).range;
      c[k] = ChoiceCheck{field, range.low, range.high};
    }
    return c;
  }();
  return checks;
}

// A whole number from low to high; NaN is none. Inside the range, a value is whole when it comes
// back unchanged through an int, which needs no floor.
bool IsChoice(const ChoiceCheck& check, const GearSetDescription& g) {
  const FieldInfo& field = *check.field;
  const double value =
      field.single != nullptr ? static_cast<double>(g.*field.single) : static_cast<double>(g.*field.integer);
  return value >= check.low && value <= check.high && static_cast<double>(static_cast<int>(value)) == value;
}

// The first enumerated field whose value is not one of its choices, or nullptr.
const FieldInfo* ChoiceFault(const GearSetDescription& g) {
  for (const ChoiceCheck& check : ChoiceChecksOfFields())
    if (!IsChoice(check, g)) return check.field;
  return nullptr;
}

// The first field the rating reads that is not a finite number, or nullptr: the fields every
// rating reads, then those of the set's hardness path.
const FieldInfo* NotFiniteField(const GearSetDescription& g) {
  if (AnyRecordWordNotFinite(g)) {
    const CheckedFields& checked = AlwaysReadFields();
    for (int k = 0; k < checked.count; ++k)
      if (!Finite(g.*checked.fields[k]->single)) return checked.fields[k];
  }
  switch (HardnessPathOf(g)) {
    case HardnessPath::kThroughHardened:
      if (!Finite(g.pinion_brinell)) return FieldNamed("pinion_brinell");
      if (!Finite(g.gear_brinell)) return FieldNamed("gear_brinell");
      break;
    case HardnessPath::kSurfaceHardenedPinion:
      if (!Finite(g.pinion_surface_finish)) return FieldNamed("pinion_surface_finish");
      if (!Finite(g.gear_brinell)) return FieldNamed("gear_brinell");
      break;
    case HardnessPath::kNone:
      break;
  }
  return nullptr;
}

// The first quantity of a list of members of a pitting result that is not a finite number, or
// nullptr when all are.
template <std::size_t N>
const RatingQuantity* FirstNotFinite(const PittingResult& p, float PittingResult::* const (&members)[N]) {
  for (float PittingResult::*member : members)
    if (!Finite(p.*member)) return &QuantityOf(member);
  return nullptr;
}

// The first quantity of the pitting geometry that has no finite value, or nullptr. The mean
// point and the base helix serve a helical set only; a spur set leaves them unread.
const RatingQuantity* PittingNotFinite(const PittingResult& p) {
  if (!AnyPittingWordNotFinite(p)) return nullptr;
  using P = PittingResult;
  static constexpr float P::*kAlways[] = {
      &P::face_contact_ratio,    &P::normal_pressure_angle_rad, &P::transverse_pressure_angle_rad,
      &P::pinion_base_diameter,  &P::gear_base_diameter,        &P::pitch_point_term,
      &P::pinion_outside_diameter, &P::gear_outside_diameter,   &P::pinion_addendum_action,
      &P::gear_addendum_action,  &P::transverse_base_pitch,     &P::pinion_mean_diameter,
      &P::lpstc_offset,          &P::critical_point_offset,     &P::pinion_pitch_curvature,
      &P::gear_pitch_curvature,  &P::contact_height_factor,     &P::lpstc_contact_height_factor,
      &P::normal_base_pitch,     &P::length_of_action,          &P::helical_overlap_factor,
      &P::load_sharing_ratio,    &P::pitting_geometry_factor,
  };
  if (const RatingQuantity* q = FirstNotFinite(p, kAlways)) return q;
  if (p.face_contact_ratio != 0.0f) {
    static constexpr float P::*kHelical[] = {
        &P::mean_point_offset, &P::mean_contact_height_factor, &P::base_helix_sine,
        &P::base_helix_angle,  &P::contact_line_count,         &P::min_contact_length,
    };
    return FirstNotFinite(p, kHelical);
  }
  return nullptr;
}

// The refusal of a pinion whose lowest point of single tooth contact lies inside its base
// circle, naming the cause when the profile contact ratio Z / pb is below 1: a pair of teeth
// then leaves contact before the next one enters, so there is no lowest point of single tooth
// contact on the profile; the addenda or the tooth numbers are what to change.
Refusal ContactInsideBase(const PittingResult& p) {
  const RefusalKind kind = p.length_of_action / p.transverse_base_pitch < 1.0f ? RefusalKind::kProfileContactBelowOne
                                                                              : RefusalKind::kContactInsideBase;
  return RefusalOf(kind, {"pinion_addendum_factor", "gear_addendum_factor", "pinion_diameter", "gear_diameter"});
}

// The quantities a finished rating checks for a finite value, in the order of their checks, and
// the byte offset of each in a result, for the filter. The filter reads each quantity on its own,
// as the stages just stored it: a wider read of a block of them would wait for those stores.
struct OutcomeCheckList {
  std::vector<const RatingQuantity*> quantities;
  std::vector<std::uint16_t> offsets;
};
const OutcomeCheckList& OutcomeChecks() {
  static const OutcomeCheckList checks = [] {
    OutcomeCheckList c;
    for (const RatingQuantity& q : RatingQuantities())
      if (q.check_order > 0) c.quantities.push_back(&q);
    std::sort(c.quantities.begin(), c.quantities.end(),
              [](const RatingQuantity* a, const RatingQuantity* b) { return a->check_order < b->check_order; });
    const RatingResult probe;
    for (const RatingQuantity* q : c.quantities) {
      const float& value = q->of_pitting != nullptr ? probe.pitting.*(q->of_pitting) : probe.*(q->of_result);
      c.offsets.push_back(static_cast<std::uint16_t>(reinterpret_cast<const char*>(&value) -
                                                     reinterpret_cast<const char*>(&probe)));
    }
    return c;
  }();
  return checks;
}

// Whether a quantity at one of the offsets has all exponent bits set (an infinity or a NaN).
bool AnyQuantityNotFinite(const RatingResult& r, const std::vector<std::uint16_t>& offsets) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&r);
  std::uint32_t any = 0;
  for (const std::uint16_t offset : offsets) {
    std::uint32_t word;
    std::memcpy(&word, bytes + offset, sizeof word);
    any |= (word & 0x7f800000u) + 0x00800000u;
  }
  return (any & 0x80000000u) != 0;
}

// The quantity of the list that is the member `of` of a result.
const RatingQuantity& QuantityOf(float RatingResult::*of) {
  for (const RatingQuantity& q : RatingQuantities())
    if (q.of_result == of) return q;
  return RatingQuantities().front();  // every quantity checked is in the list
}

}  // namespace

Refusal InputFault(const GearSetDescription& g, const DerivedGeometry& geometry, float kv) {
  if (!(g.normal_diametral_pitch > 0.0f) || !Finite(g.normal_diametral_pitch))
    return RefusalOf(RefusalKind::kPitchNotAboveZero, {"normal_diametral_pitch"});
  if (const FieldInfo* choice = ChoiceFault(g)) return RefusalOf(RefusalKind::kNotAChoice, *choice);
  if (const FieldInfo* field = NotFiniteField(g)) return RefusalOf(RefusalKind::kNotFinite, *field);
  if (g.helix_angle < 0.0f) return RefusalOf(RefusalKind::kHelixBelowZero, {"helix_angle"});

  // The diameters are finite here, so tooth numbers beyond the single range come from the pitch.
  if (!Finite(geometry.transverse_diametral_pitch) || !Finite(geometry.pinion_teeth) ||
      !Finite(geometry.gear_teeth))
    return RefusalOf(RefusalKind::kNoWholeToothNumbers, {"normal_diametral_pitch"});
  if (!(geometry.pinion_teeth >= 1.0f)) return RefusalOf(RefusalKind::kPinionNoTeeth, {"pinion_diameter"});
  if (!(geometry.gear_teeth >= 1.0f)) return RefusalOf(RefusalKind::kGearNoTeeth, {"gear_diameter"});
  if (!(g.pinion_rpm > 0.0f)) return RefusalOf(RefusalKind::kSpeedNotAboveZero, {"pinion_rpm"});
  if (!Finite(kv)) return RefusalOf(RefusalKind::kNoDynamicFactor, {"quality_number"});
  const bool helical = g.helix_angle != 0.0f;
  if (!Finite(geometry.helix_angle_rad) || !Finite(geometry.center_distance) ||
      !Finite(geometry.gear_ratio) || (helical && !Finite(geometry.axial_pitch)))
    return RefusalOf(RefusalKind::kDerivedGeometryNotFinite,
                     {"pinion_diameter", "gear_diameter", "normal_diametral_pitch", "helix_angle"});
  return Refusal{};
}

Refusal PittingFault(const PittingResult& p) {
  if (p.mean_point_below_base)
    return RefusalOf(RefusalKind::kMeanDiameterInsideBase,
                     {"pinion_addendum_factor", "gear_addendum_factor", "normal_pressure_angle"});
  if (p.contact_lines_out_of_range) return RefusalOf(RefusalKind::kTooManyContactLines, {"face_width"});
  // The pinion's lowest point of single tooth contact inside its base circle makes the curvature
  // ratio there, and with it I of a spur set, 0 or negative. A helical set with a face contact
  // ratio above 1 takes I at the mean point instead.
  if (!(p.face_contact_ratio > 1.0f) && !(p.lpstc_contact_height_factor > 0.0f)) return ContactInsideBase(p);
  // A helical set takes the mean point of contact (for its overlap factor, and for I when mF is
  // above 1). Addenda far apart put that point past the end of the line of action, where the
  // curvature ratio CxM is 0 or negative and neither has a value.
  if (p.face_contact_ratio > 0.0f && !(p.mean_contact_height_factor > 0.0f))
    return RefusalOf(RefusalKind::kMeanPointOffLine, {"pinion_addendum_factor", "gear_addendum_factor"});
  if (const RatingQuantity* q = PittingNotFinite(p)) return RefusalOf(RefusalKind::kQuantityNotFinite, *q);
  return Refusal{};
}

Refusal OutcomeFault(const RatingResult& r) {
  const OutcomeCheckList& checks = OutcomeChecks();
  if (AnyQuantityNotFinite(r, checks.offsets))
    for (const RatingQuantity* q : checks.quantities)
      if (!Finite(q->In(r))) return RefusalOf(RefusalKind::kQuantityNotFinite, *q);
  // No rating shows a negative factor or horsepower.
  if (r.pitting.pitting_geometry_factor < 0.0f) return ContactInsideBase(r.pitting);
  using R = RatingResult;
  struct SignedOutcome {
    float R::*value;
    std::array<const char*, kMostRefusalFields> fields;
  };
  static constexpr SignedOutcome kSigned[] = {
      {&R::gear_j_factor, {"gear_dedendum_factor", "gear_hob_tip_radius_factor"}},
      {&R::pinion_j_factor, {"pinion_dedendum_factor", "pinion_hob_tip_radius_factor"}},
      {&R::gear_pitting_hp, {"pinion_addendum_factor", "gear_addendum_factor", "pinion_diameter", "face_width"}},
      {&R::pinion_pitting_hp, {"pinion_addendum_factor", "gear_addendum_factor", "pinion_diameter", "face_width"}},
      {&R::gear_bending_hp, {"gear_dedendum_factor", "gear_hob_tip_radius_factor", "pinion_diameter", "face_width"}},
      {&R::pinion_bending_hp,
       {"pinion_dedendum_factor", "pinion_hob_tip_radius_factor", "pinion_diameter", "face_width"}},
  };
  for (const SignedOutcome& outcome : kSigned) {
    if (!(r.*outcome.value < 0.0f)) continue;
    Refusal refusal = RefusalOf(RefusalKind::kBelowZero, QuantityOf(outcome.value));
    for (const char* name : outcome.fields)
      if (name != nullptr) refusal.field_indexes[refusal.field_count++] = FieldIndex(name);
    return refusal;
  }
  return Refusal{};
}

Refusal BrinellZero(bool pinion_zero, bool gear_zero) {
  if (pinion_zero && gear_zero) return RefusalOf(RefusalKind::kBrinellZero, {"pinion_brinell", "gear_brinell"});
  return RefusalOf(RefusalKind::kBrinellZero, {pinion_zero ? "pinion_brinell" : "gear_brinell"});
}

}  // namespace mesher
