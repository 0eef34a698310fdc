#include "rating/rating.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "model/field_table.h"
#include "model/hardness_path.h"
#include "rating/bending.h"
#include "rating/constants.h"
#include "rating/kept.h"
#include "rating/quantities.h"
#include "rating/single_math.h"

namespace mesher {

namespace {

// 1 / 3.1415927, held in double precision.
constexpr double kInversePi = 0.3183099;
// The stored base of the surface-finish term, not the exact value of e.
constexpr float kE = 2.71828f;

constexpr const char* kMeanPointOffLine = "MEAN POINT OF CONTACT OFF THE LINE OF ACTION (MAIN MENU CHOICE 4).";
constexpr const char* kContactInsideBase =
    "PINION SINGLE CONTACT INSIDE BASE CIRCLE (MAIN MENU CHOICE 4 OR 5).";
// The same refusal when the line of action is shorter than one base pitch: a pair of teeth leaves
// contact before the next one enters, so there is no lowest point of single tooth contact on the
// profile; the addenda or the tooth numbers are what to change.
constexpr const char* kProfileContactBelowOne = "PROFILE CONTACT RATIO BELOW 1 (MAIN MENU CHOICE 4 OR 5).";

// A rating that ends here, with its status and message; false, for the stage to return.
bool Refuse(RatingResult& r, RatingStatus status, std::string message) {
  r.status = status;
  r.message = std::move(message);
  return false;
}

bool Unratable(RatingResult& r, std::string message) {
  return Refuse(r, RatingStatus::kUnratable, "CANNOT RATE: " + std::move(message));
}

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

// The name of the first quantity of a table of (member, name) of s that is not a finite number,
// or nullptr when all are.
template <typename S, std::size_t N>
const char* FirstNotFinite(const S& s, const std::pair<float S::*, const char*> (&quantities)[N]) {
  for (const auto& [member, name] : quantities)
    if (!Finite(s.*member)) return name;
  return nullptr;
}

// "face_width" as "FACE WIDTH".
std::string FieldTitle(const char* name) {
  std::string title;
  for (const char* p = name; *p != '\0'; ++p)
    title += (*p == '_') ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return title;
}

// Record fields that no rating reads for their number: the helical flag is stored only, Rockwell
// hardness is shown only, the crowned and lapped flags are checked as choices and reach the
// rating through their correction factors, and the Brinell hardness and the finish are read on
// one hardness path only.
bool AlwaysRead(const std::string& name) {
  return name != "helical_flag" && name != "gear_rockwell" && name != "pinion_rockwell" &&
         name != "crowned_flag" && name != "lapped_flag" && name != "gear_brinell" &&
         name != "pinion_brinell" && name != "pinion_surface_finish";
}

// The single fields every rating reads, in file order.
struct CheckedField {
  float GearSetDescription::*member;
  const char* name;
};
struct CheckedFields {
  CheckedField fields[kFieldCount];
  int count = 0;
};
const CheckedFields& AlwaysReadFields() {
  static const CheckedFields checked = [] {
    CheckedFields c{};
    for (const FieldInfo& field : kFields)
      if (field.single != nullptr && AlwaysRead(field.name))
        c.fields[c.count++] = CheckedField{field.single, field.name};
    return c;
  }();
  return checked;
}

// The enumerated fields the rating reads, in the order of their checks, each with the main menu
// choice that enters it. Their choices are the whole numbers of the field's range: the rows of
// the material table, the gearset types and pinion mountings, 0 or 1 for a flag, and the hardness
// kinds the materials screen stores (0 Brinell with Sat and Sac computed, 1 Brinell with them
// typed, 2 Rockwell C, 3 none). Only a loaded file or a field set by name brings another value;
// the rating refuses it rather than guess (a fraction rounded to a table row, a crowned flag of 2
// that leaves Cmc as it was, a hardness kind of 1.5 taken as through-hardened).
struct ChoiceField {
  const char* name;
  int menu_choice;
};
constexpr ChoiceField kChoiceFields[] = {
    {"gear_material", 3},   {"pinion_material", 3},      {"gearset_type", 9},       {"pinion_mounting", 9},
    {"crowned_flag", 9},    {"lapped_flag", 9},          {"gear_hardness_kind", 3}, {"pinion_hardness_kind", 3},
};

// The record field, the ends of its range in the field table and its main menu choice, found
// once: the check runs on every rating.
struct ChoiceCheck {
  const FieldInfo* field;
  double low, high;
  int menu_choice;
};
using ChoiceChecks = std::array<ChoiceCheck, std::size(kChoiceFields)>;
const ChoiceChecks& ChoiceChecksOfFields() {
  static const ChoiceChecks checks = [] {
    ChoiceChecks c{};
    for (std::size_t k = 0; k < c.size(); ++k) {
      const FieldInfo* field = FindField(kChoiceFields[k].name);
      const AcceptedRange& range = FieldRowOf(*field).range;
      c[k] = ChoiceCheck{field, range.low, range.high, kChoiceFields[k].menu_choice};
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

// The refusal of the first enumerated field whose value is not one of its choices, or nullptr.
const ChoiceCheck* ChoiceFault(const GearSetDescription& g) {
  for (const ChoiceCheck& check : ChoiceChecksOfFields())
    if (!IsChoice(check, g)) return &check;
  return nullptr;
}

// "CROWNED FLAG IS NOT 0 OR 1 (MAIN MENU CHOICE 9).", "GEAR MATERIAL IS NOT 1 TO 7 (...)".
std::string ChoiceRefusal(const ChoiceCheck& check) {
  const std::string low = std::to_string(static_cast<int>(check.low));
  const std::string high = std::to_string(static_cast<int>(check.high));
  const char* join = check.high - check.low == 1.0 ? " OR " : " TO ";
  return FieldTitle(check.field->name) + " IS NOT " + low + join + high + " (MAIN MENU CHOICE " +
         std::to_string(check.menu_choice) + ").";
}

// The first reason the set cannot be rated, or an empty text.
std::string InputFault(const GearSetDescription& g, const DerivedGeometry& geometry, float kv) {
  if (!(g.normal_diametral_pitch > 0.0f) || !Finite(g.normal_diametral_pitch))
    return "NORMAL DIAMETRAL PITCH IS NOT ABOVE 0 (MAIN MENU CHOICE 6).";
  if (const ChoiceCheck* choice = ChoiceFault(g)) return ChoiceRefusal(*choice);

  if (AnyRecordWordNotFinite(g)) {
    const CheckedFields& checked = AlwaysReadFields();
    for (int k = 0; k < checked.count; ++k) {
      const CheckedField& field = checked.fields[k];
      if (!Finite(g.*field.member)) return FieldTitle(field.name) + " IS NOT A FINITE NUMBER.";
    }
  }
  switch (HardnessPathOf(g)) {
    case HardnessPath::kThroughHardened:
      if (!Finite(g.pinion_brinell)) return "PINION BRINELL IS NOT A FINITE NUMBER.";
      if (!Finite(g.gear_brinell)) return "GEAR BRINELL IS NOT A FINITE NUMBER.";
      break;
    case HardnessPath::kSurfaceHardenedPinion:
      if (!Finite(g.pinion_surface_finish)) return "PINION SURFACE FINISH IS NOT A FINITE NUMBER.";
      if (!Finite(g.gear_brinell)) return "GEAR BRINELL IS NOT A FINITE NUMBER.";
      break;
    case HardnessPath::kNone:
      break;
  }
  if (g.helix_angle < 0.0f) return "HELIX ANGLE IS BELOW 0 DEGREES (MAIN MENU CHOICE 8).";

  // The diameters are finite here, so tooth numbers beyond the single range come from the pitch.
  if (!Finite(geometry.transverse_diametral_pitch) || !Finite(geometry.pinion_teeth) ||
      !Finite(geometry.gear_teeth))
    return "NO WHOLE TOOTH NUMBERS AT THIS PITCH (MAIN MENU CHOICE 6).";
  if (!(geometry.pinion_teeth >= 1.0f)) return "PINION HAS 0 TEETH OR FEWER (MAIN MENU CHOICE 5).";
  if (!(geometry.gear_teeth >= 1.0f)) return "GEAR HAS 0 TEETH OR FEWER (MAIN MENU CHOICE 5).";
  if (!(g.pinion_rpm > 0.0f)) return "PINION SPEED IS NOT ABOVE 0 RPM (MAIN MENU CHOICE 7).";
  if (!Finite(kv)) return "NO DYNAMIC FACTOR AT THIS QUALITY NUMBER (MAIN MENU CHOICE 9).";
  const bool helical = g.helix_angle != 0.0f;
  if (!Finite(geometry.helix_angle_rad) || !Finite(geometry.center_distance) ||
      !Finite(geometry.gear_ratio) || (helical && !Finite(geometry.axial_pitch)))
    return "DERIVED GEOMETRY HAS NO FINITE VALUE (MAIN MENU CHOICES 5 TO 8).";
  return std::string();
}

// The first quantity of the pitting geometry that has no finite value, or nullptr. The mean
// point and the base helix serve a helical set only; a spur set leaves them unread.
const char* PittingFault(const PittingResult& p) {
  if (!AnyPittingWordNotFinite(p)) return nullptr;
  using P = PittingResult;
  static constexpr std::pair<float P::*, const char*> kAlways[] = {
      {&P::face_contact_ratio, "FACE CONTACT RATIO"},
      {&P::normal_pressure_angle_rad, "NORMAL PRESSURE ANGLE"},
      {&P::transverse_pressure_angle_rad, "TRANSVERSE PRESSURE ANGLE"},
      {&P::pinion_base_diameter, "PINION BASE DIAMETER"},
      {&P::gear_base_diameter, "GEAR BASE DIAMETER"},
      {&P::pitch_point_term, "PITCH POINT TERM"},
      {&P::pinion_outside_diameter, "PINION OUTSIDE DIAMETER"},
      {&P::gear_outside_diameter, "GEAR OUTSIDE DIAMETER"},
      {&P::pinion_addendum_action, "LENGTH OF ACTION IN PINION ADDENDUM"},
      {&P::gear_addendum_action, "LENGTH OF ACTION IN GEAR ADDENDUM"},
      {&P::transverse_base_pitch, "TRANSVERSE BASE PITCH"},
      {&P::pinion_mean_diameter, "PINION MEAN DIAMETER"},
      {&P::lpstc_offset, "LOWEST POINT OF SINGLE TOOTH CONTACT"},
      {&P::critical_point_offset, "CRITICAL POINT OF CONTACT"},
      {&P::pinion_pitch_curvature, "PINION PROFILE CURVATURE"},
      {&P::gear_pitch_curvature, "GEAR PROFILE CURVATURE"},
      {&P::contact_height_factor, "CONTACT HEIGHT FACTOR"},
      {&P::lpstc_contact_height_factor, "CONTACT HEIGHT FACTOR"},
      {&P::normal_base_pitch, "NORMAL BASE PITCH"},
      {&P::length_of_action, "LENGTH OF ACTION"},
      {&P::helical_overlap_factor, "HELICAL OVERLAP FACTOR"},
      {&P::load_sharing_ratio, "LOAD SHARING RATIO"},
      {&P::pitting_geometry_factor, "PITTING GEOMETRY FACTOR I"},
  };
  if (const char* name = FirstNotFinite(p, kAlways)) return name;
  if (p.face_contact_ratio != 0.0f) {
    static constexpr std::pair<float P::*, const char*> kHelical[] = {
        {&P::mean_point_offset, "MEAN POINT OF CONTACT"},
        {&P::mean_contact_height_factor, "CONTACT HEIGHT FACTOR"},
        {&P::base_helix_sine, "BASE HELIX ANGLE"},
        {&P::base_helix_angle, "BASE HELIX ANGLE"},
        {&P::contact_line_count, "NUMBER OF CONTACT LINES"},
        {&P::min_contact_length, "MINIMUM LENGTH OF CONTACT LINES"},
    };
    return FirstNotFinite(p, kHelical);
  }
  return nullptr;
}

// Elastic coefficient Cp = sqrt(1 / (pi ((1 - nu^2) / Ep + (1 - nu^2) / Eg))) of the two moduli,
// Poisson's ratio 0.3, to the nearest multiple of 100. The quotient and its root are taken in
// double precision and stored as a single.
float WorkOutElasticCoefficient(float Ep, float Eg) {
  const float Cp = static_cast<float>(std::sqrt(kInversePi / static_cast<double>(0.91f / Ep + 0.91f / Eg)));
  return std::floor(Cp / 100.0f + 0.499999f) * 100.0f;
}

// The same, kept for the last pair of moduli: its chain of divisions and the root are worked out
// again only when a material changes.
float ElasticCoefficient(float Ep, float Eg) {
  thread_local KeptForLastInputs<float, 2> kept;
  return kept.Get({Ep, Eg}, [&] { return WorkOutElasticCoefficient(Ep, Eg); });
}

// The row of the material table: a material the choice check let through is a whole number of its
// range, 1 to kMaterialCount, and that number is its row (as TableIndex finds it, without a floor).
int MaterialRow(float material) { return static_cast<int>(material); }

// The material and load distribution factors: Cp, Cma, the pinion proportion ratio F / (10 d)
// with its factor Cpf, and Cm = Km.
void DistributionFactors(const GearSetDescription& g, const CorrectionFactors& factors,
                         const BuiltInTables& tables, RatingResult& r) {
  const float F = g.face_width;
  const float d = g.pinion_diameter;
  const float Cmc = factors.lead_correction_factor;
  const float Ce = factors.alignment_correction_factor;
  const float Cpm = factors.pinion_proportion_modifier;
  const float Ep = tables.material_modulus[MaterialRow(g.pinion_material)];
  const float Eg = tables.material_modulus[MaterialRow(g.gear_material)];

  // Mesh alignment factor Cma = A + B F + C F^2, the coefficients of the gearset type.
  const float A = tables.cma_a[g.gearset_type];
  const float B = tables.cma_b[g.gearset_type];
  const float Cc = tables.cma_c[g.gearset_type];
  const float Cma = A + B * F + Cc * (F * F);

  // Pinion proportion factor Cpf, from F / (10 d) held at 0.05 or more.
  float ratio = F / (10.0f * d);
  if (ratio < 0.05f) ratio = 0.05f;
  float Cpf;
  if (F <= 1.0f)
    Cpf = ratio - 0.025f;
  else if (F <= 17.0f)
    Cpf = ratio - 0.0375f + 0.0125f * F;
  else
    Cpf = ratio - 0.1109f + (0.0207f * F - 0.000228f * F * F);

  r.elastic_coefficient = ElasticCoefficient(Ep, Eg);
  r.mesh_alignment_factor = Cma;
  r.pinion_proportion_ratio = ratio;
  r.pinion_proportion_factor = Cpf;
  r.load_distribution_factor = 1.0f + (Cpf * Cpm + Cma * Ce) * Cmc;
}

// Hardness ratio factor CH, applied to the gear's pitting rating: it grows with the pinion's
// hardness over the gear's and with the gear ratio for a through-hardened pair, and as the
// finish of a surface-hardened pinion gets finer and the gear softer. Returns the refusal of a
// through-hardened member of Brinell hardness 0, or nullptr.
const char* HardnessRatioFactor(const GearSetDescription& g, float mG, RatingResult& r) {
  switch (HardnessPathOf(g)) {
    case HardnessPath::kNone:
      r.hardness_ratio_factor = 1.0f;
      return nullptr;
    case HardnessPath::kThroughHardened: {
      const bool pinion_zero = g.pinion_brinell == 0.0f;
      const bool gear_zero = g.gear_brinell == 0.0f;
      if (pinion_zero && gear_zero)
        return "PINION AND GEAR BRINELL ARE 0: SET ON MATERIALS SCREEN (MAIN MENU CHOICE 3).";
      if (pinion_zero)
        return "PINION BRINELL HARDNESS IS 0: SET IT ON MATERIALS SCREEN (MAIN MENU CHOICE 3).";
      if (gear_zero)
        return "GEAR BRINELL HARDNESS IS 0: SET IT ON MATERIALS SCREEN (MAIN MENU CHOICE 3).";
      float ratio = g.pinion_brinell / g.gear_brinell;
      if (ratio < 1.2f) {
        r.brinell_ratio = ratio;
        r.hardness_ratio_factor = 1.0f;
        return nullptr;
      }
      if (ratio > 1.7f) ratio = 1.7f;
      const float A = 0.00898f * ratio - 0.00829f;
      r.brinell_ratio = ratio;
      r.hardness_ratio_factor = (mG - 1.0f) * A + 1.0f;
      return nullptr;
    }
    case HardnessPath::kSurfaceHardenedPinion: {
      const float B = 0.00075f * Pow(kE, -0.0112f * g.pinion_surface_finish);
      r.hardness_ratio_factor = (450.0f - g.gear_brinell) * B + 1.0f;
      return nullptr;
    }
  }
  return nullptr;
}

// Allowable transmitted horsepower for pitting resistance, Pac, of each member, and the bending
// load term W = np d Kv F / 126000 that both bending ratings share. Both pitting ratings take
// the pinion's pitch diameter d; the divisions by 126000 are in double precision.
void PittingHorsepower(const GearSetDescription& g, RatingResult& r) {
  const float np = g.pinion_rpm;
  const float F = g.face_width;
  const float d = g.pinion_diameter;
  const float I = r.pitting.pitting_geometry_factor;
  const float Kv = r.dynamic_factor;
  const float Cv = Kv;
  const float Cp = r.elastic_coefficient;
  const float Cm = r.load_distribution_factor;
  const float CH = r.hardness_ratio_factor;
  const float Sac_p = g.pinion_sac;
  const float Sac_g = g.gear_sac;

  r.pinion_pitting_hp =
      static_cast<float>(static_cast<double>(np * F * I * Cv * Squared(Sac_p * d / Cp)) /
                         (static_cast<double>(Cm) * kHorsepowerConstant));
  r.gear_pitting_hp =
      static_cast<float>(static_cast<double>(np * F * I * Cv * Squared(Sac_g * d * CH / Cp)) /
                         (static_cast<double>(Cm) * kHorsepowerConstant));
  r.bending_load_term = static_cast<float>(static_cast<double>(np * d * Kv * F) / kHorsepowerConstant);
}

// Allowable transmitted horsepower for bending strength, Pat, of each member.
void BendingHorsepower(const GearSetDescription& g, float Pt, RatingResult& r) {
  const float W = r.bending_load_term;
  const float Km = r.load_distribution_factor;
  r.pinion_bending_hp = W / (Pt * Km) * r.pinion_j_factor * g.pinion_sat;
  r.gear_bending_hp = W / (Pt * Km) * r.gear_j_factor * g.gear_sat;
}

// The quantities a finished rating checks for a finite value, in the order of their checks, and
// the block of words of a result that holds them all (from the byte offset `first`), for the filter.
struct OutcomeCheckList {
  std::vector<const RatingQuantity*> quantities;
  std::size_t first = 0;
  std::size_t words = 0;
};
const OutcomeCheckList& OutcomeChecks() {
  static const OutcomeCheckList checks = [] {
    OutcomeCheckList c;
    for (const RatingQuantity& q : RatingQuantities())
      if (q.check_order > 0) c.quantities.push_back(&q);
    std::sort(c.quantities.begin(), c.quantities.end(),
              [](const RatingQuantity* a, const RatingQuantity* b) { return a->check_order < b->check_order; });
    const RatingResult probe;
    const auto offset = [&probe](const RatingQuantity* q) {
      const float& value = q->of_pitting != nullptr ? probe.pitting.*(q->of_pitting) : probe.*(q->of_result);
      return static_cast<std::size_t>(reinterpret_cast<const char*>(&value) - reinterpret_cast<const char*>(&probe));
    };
    std::size_t low = sizeof probe;
    std::size_t high = 0;
    for (const RatingQuantity* q : c.quantities) {
      low = std::min(low, offset(q));
      high = std::max(high, offset(q));
    }
    c.first = low;
    c.words = c.quantities.empty() ? 0 : (high - low) / sizeof(float) + 1;
    return c;
  }();
  return checks;
}

// The refusal of a pinion whose lowest point of single tooth contact lies inside its base
// circle, naming the cause when the profile contact ratio Z / pb is below 1.
const char* ContactInsideBase(const PittingResult& p) {
  return p.length_of_action / p.transverse_base_pitch < 1.0f ? kProfileContactBelowOne : kContactInsideBase;
}

// Why a rating that went through cannot be shown: a factor or horsepower that is not a finite
// number, or one below 0 (which no rating shows). Empty when every value can be shown.
std::string OutcomeFault(const RatingResult& r) {
  const OutcomeCheckList& checks = OutcomeChecks();
  if (AnyWordNotFinite(reinterpret_cast<const char*>(&r) + checks.first, checks.words))
    for (const RatingQuantity* q : checks.quantities)
      if (!Finite(q->In(r))) return std::string(q->title) + " HAS NO FINITE VALUE.";
  // No rating shows a negative factor or horsepower.
  if (r.pitting.pitting_geometry_factor < 0.0f) return ContactInsideBase(r.pitting);
  const std::pair<float, const char*> signed_outcomes[] = {
      {r.gear_j_factor, "J(GEAR) IS BELOW 0 (MAIN MENU CHOICE 4)."},
      {r.pinion_j_factor, "J(PINION) IS BELOW 0 (MAIN MENU CHOICE 4)."},
      {r.gear_pitting_hp, "GEAR PITTING HORSEPOWER IS BELOW 0 (MAIN MENU CHOICE 4 OR 5)."},
      {r.pinion_pitting_hp, "PINION PITTING HORSEPOWER IS BELOW 0 (MAIN MENU CHOICE 4 OR 5)."},
      {r.gear_bending_hp, "GEAR BENDING HORSEPOWER IS BELOW 0 (MAIN MENU CHOICE 4 OR 5)."},
      {r.pinion_bending_hp, "PINION BENDING HORSEPOWER IS BELOW 0 (MAIN MENU CHOICE 4 OR 5)."},
  };
  for (const auto& [value, message] : signed_outcomes)
    if (value < 0.0f) return message;

  return std::string();
}

// The stages fill one result in place, so that a rating copies none; each returns whether the
// rating goes on.
bool PittingStage(const GearSetDescription& g, const CorrectionFactors& factors, const DerivedGeometry& geometry,
                  const BuiltInTables& tables, RatingResult& r) {
  r.geometry = geometry;
  r.pinion_diameter = g.pinion_diameter;
  r.gear_diameter = g.gear_diameter;
  // Kv = Cv for the present velocity and quality number, whatever the panel kept.
  const DynamicFactorTerms& terms = KeptDynamicFactor(g.quality_number, geometry.pitch_line_velocity);
  r.dynamic_factor = terms.dynamic_factor;
  r.quality_number = g.quality_number;
  r.max_pitch_line_velocity = terms.max_velocity;
  r.over_velocity_limit = geometry.pitch_line_velocity > terms.max_velocity;
  r.geometry.dynamic_factor = terms.dynamic_factor;
  r.geometry.max_pitch_line_velocity = terms.max_velocity;

  if (std::string fault = InputFault(g, geometry, r.dynamic_factor); !fault.empty())
    return Unratable(r, std::move(fault));

  // Pitting geometry factor I and load sharing ratio mN.
  ComputePittingGeometry(g, geometry, r.pitting);
  if (r.pitting.mean_point_below_base)
    return Unratable(r, "PINION MEAN DIAMETER BELOW ITS BASE CIRCLE (MAIN MENU CHOICE 4).");
  if (r.pitting.contact_lines_out_of_range)
    return Unratable(r, "TOO MANY CONTACT LINES ACROSS THE FACE (MAIN MENU CHOICE 5).");
  // The pinion's lowest point of single tooth contact inside its base circle makes the curvature
  // ratio there, and with it I of a spur set, 0 or negative. A helical set with a face contact
  // ratio above 1 takes I at the mean point instead.
  if (!(r.pitting.face_contact_ratio > 1.0f) && !(r.pitting.lpstc_contact_height_factor > 0.0f))
    return Unratable(r, ContactInsideBase(r.pitting));
  // A helical set takes the mean point of contact (for its overlap factor, and for I when mF is
  // above 1). Addenda far apart put that point past the end of the line of action, where the
  // curvature ratio CxM is 0 or negative and neither has a value.
  if (r.pitting.face_contact_ratio > 0.0f && !(r.pitting.mean_contact_height_factor > 0.0f))
    return Unratable(r, kMeanPointOffLine);
  if (const char* quantity = PittingFault(r.pitting))
    return Unratable(r, std::string(quantity) + " HAS NO FINITE VALUE.");

  DistributionFactors(g, factors, tables, r);
  if (const char* refusal = HardnessRatioFactor(g, geometry.gear_ratio, r))
    return Refuse(r, RatingStatus::kBrinellZero, refusal);
  PittingHorsepower(g, r);

  // The lengths of J, multiplied by Pn: the outside radii and the center distance in units of
  // the normal module.
  const float Pn = g.normal_diametral_pitch;
  r.gear_outside_radius_n = Pn * g.gear_diameter / 2.0f + g.gear_addendum_factor;
  r.pinion_outside_radius_n = Pn * g.pinion_diameter / 2.0f + g.pinion_addendum_factor;
  r.center_distance_n = geometry.center_distance * Pn;
  r.status = RatingStatus::kRated;
  return true;
}

void BendingStage(const GearSetDescription& g, const DerivedGeometry& geometry, const JFactors& j, RatingResult& r) {
  r.gear_j_found = j.gear_j_found;
  r.pinion_j_found = j.pinion_j_found;
  r.gear_j_factor = j.gear_j_factor;
  r.pinion_j_factor = j.pinion_j_factor;

  BendingHorsepower(g, geometry.transverse_diametral_pitch, r);

  // Ratio and center distance again, from the tooth numbers and the snapped diameters.
  r.gear_ratio = GearRatio(geometry);
  r.center_distance = CenterDistance(g.pinion_diameter, g.gear_diameter);

  if (std::string fault = OutcomeFault(r); !fault.empty()) {
    Unratable(r, std::move(fault));
    return;
  }
  r.status = RatingStatus::kRated;
}

}  // namespace

RatingResult RatePitting(const GearSetDescription& g, const CorrectionFactors& factors,
                         const DerivedGeometry& geometry, const BuiltInTables& tables) {
  RatingResult r;
  PittingStage(g, factors, geometry, tables, r);
  return r;
}

BendingInputPair BendingInputsOf(const GearSetDescription& g, const DerivedGeometry& geometry,
                                 const RatingResult& pitting) {
  BendingInputPair in;
  BendingInputs& gear = in.gear;
  BendingInputs& pinion = in.pinion;
  gear.own_teeth = geometry.gear_teeth;
  gear.mate_teeth = geometry.pinion_teeth;
  gear.own_outside_radius_n = pitting.gear_outside_radius_n;
  gear.mate_outside_radius_n = pitting.pinion_outside_radius_n;
  gear.dedendum_factor = g.gear_dedendum_factor;
  gear.hob_tip_radius_factor = g.gear_hob_tip_radius_factor;
  gear.protuberance_factor = g.gear_protuberance_factor;
  gear.backlash_factor = g.gear_backlash_factor;
  pinion.own_teeth = geometry.pinion_teeth;
  pinion.mate_teeth = geometry.gear_teeth;
  pinion.own_outside_radius_n = pitting.pinion_outside_radius_n;
  pinion.mate_outside_radius_n = pitting.gear_outside_radius_n;
  pinion.dedendum_factor = g.pinion_dedendum_factor;
  pinion.hob_tip_radius_factor = g.pinion_hob_tip_radius_factor;
  pinion.protuberance_factor = g.pinion_protuberance_factor;
  pinion.backlash_factor = g.pinion_backlash_factor;
  for (BendingInputs* member : {&gear, &pinion}) {
    member->normal_pressure_angle = g.normal_pressure_angle;
    member->helix_angle = g.helix_angle;
    member->center_distance_n = pitting.center_distance_n;
    member->load_sharing_ratio = pitting.pitting.load_sharing_ratio;
  }
  return in;
}

JFactors JFactorsOf(const BendingDetail& gear, const BendingDetail& pinion) {
  return JFactors{gear.J, pinion.J, gear.converged, pinion.converged};
}

JFactors ComputeJFactors(const BendingInputPair& in) {
  BendingDetail gear;
  BendingDetail pinion;
  BendingGeometryPair(in.gear, in.pinion, gear, pinion);
  return JFactorsOf(gear, pinion);
}

RatingResult RateBending(const GearSetDescription& g, const DerivedGeometry& geometry, RatingResult r,
                         const JFactors& j) {
  BendingStage(g, geometry, j, r);
  return r;
}

RatingResult ComputeRating(const GearSetDescription& g, const CorrectionFactors& factors,
                           const DerivedGeometry& geometry, const BuiltInTables& tables,
                           JFactorCache& cache) {
  RatingResult r;
  if (!PittingStage(g, factors, geometry, tables, r)) return r;
  if (!cache.j_factors_current) {
    static_cast<JFactors&>(cache) = ComputeJFactors(BendingInputsOf(g, geometry, r));
    cache.j_factors_current = true;
    r.j_recomputed = true;
  }
  BendingStage(g, geometry, cache, r);
  return r;
}

RatingResult RateFresh(GearSetDescription g, const BuiltInTables& tables) {
  CorrectionFactors factors;
  DeriveCorrectionFactors(g, factors);
  DerivedGeometry geometry;
  DeriveGeometry(g, geometry);
  JFactorCache cache;
  return ComputeRating(g, factors, geometry, tables, cache);
}

}  // namespace mesher
