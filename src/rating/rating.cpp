#include "rating/rating.h"

#include <cmath>
#include <utility>

#include "model/hardness_path.h"
#include "rating/bending.h"
#include "rating/checks.h"
#include "rating/constants.h"
#include "rating/kept.h"
#include "rating/single_math.h"

namespace mesher {

namespace {

// 1 / 3.1415927, held in double precision.
constexpr double kInversePi = 0.3183099;
// The stored base of the surface-finish term, not the exact value of e.
constexpr float kE = 2.71828f;

// A rating that ends here, with its status and refusal; false, for the stage to return.
bool Refuse(RatingResult& r, RatingStatus status, const Refusal& refusal) {
  r.status = status;
  r.refusal = refusal;
  return false;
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
// with its factor Cpf, and Cm = Km, into a rating or a keeper's factors (of the same names).
template <typename Out>
void DistributionFactors(const GearSetDescription& g, const CorrectionFactors& factors,
                         const BuiltInTables& tables, Out& r) {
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
// through-hardened member of Brinell hardness 0, or one of kind kNone. Into a rating or a
// keeper's factors.
template <typename Out>
Refusal HardnessRatioFactor(const GearSetDescription& g, float mG, Out& r) {
  switch (HardnessPathOf(g)) {
    case HardnessPath::kNone:
      r.hardness_ratio_factor = 1.0f;
      return Refusal{};
    case HardnessPath::kThroughHardened: {
      const bool pinion_zero = g.pinion_brinell == 0.0f;
      const bool gear_zero = g.gear_brinell == 0.0f;
      if (pinion_zero || gear_zero) return BrinellZero(pinion_zero, gear_zero);
      float ratio = g.pinion_brinell / g.gear_brinell;
      if (ratio < 1.2f) {
        r.brinell_ratio = ratio;
        r.hardness_ratio_factor = 1.0f;
        return Refusal{};
      }
      if (ratio > 1.7f) ratio = 1.7f;
      const float A = 0.00898f * ratio - 0.00829f;
      r.brinell_ratio = ratio;
      r.hardness_ratio_factor = (mG - 1.0f) * A + 1.0f;
      return Refusal{};
    }
    case HardnessPath::kSurfaceHardenedPinion: {
      const float B = 0.00075f * Pow(kE, -0.0112f * g.pinion_surface_finish);
      r.hardness_ratio_factor = (450.0f - g.gear_brinell) * B + 1.0f;
      return Refusal{};
    }
  }
  return Refusal{};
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

// The walk along the line of action into r.pitting, worked out or from the keeper; returns its
// check's refusal.
Refusal WalkStage(const GearSetDescription& g, const DerivedGeometry& geometry, StageKeeper* keeper,
                  RatingResult& r) {
  if (keeper == nullptr) {
    ComputePittingGeometry(g, geometry, r.pitting);
    return PittingFault(r.pitting);
  }
  const StageKeeper::Walk& walk = keeper->WalkOf(g, geometry);
  r.pitting = walk.pitting;
  return walk.fault;
}

// The factors Cp, Cma, Cpf, Cm and CH into `r`, worked out or from the keeper; returns the
// refusal of a Brinell hardness of 0.
Refusal FactorStage(const GearSetDescription& g, const CorrectionFactors& factors, float gear_ratio,
                    const BuiltInTables& tables, StageKeeper* keeper, RatingResult& r) {
  if (keeper == nullptr) {
    DistributionFactors(g, factors, tables, r);
    return HardnessRatioFactor(g, gear_ratio, r);
  }
  const StageKeeper::Factors& f = keeper->FactorsOf(g, factors, gear_ratio, tables);
  r.elastic_coefficient = f.elastic_coefficient;
  r.mesh_alignment_factor = f.mesh_alignment_factor;
  r.pinion_proportion_ratio = f.pinion_proportion_ratio;
  r.pinion_proportion_factor = f.pinion_proportion_factor;
  r.load_distribution_factor = f.load_distribution_factor;
  r.brinell_ratio = f.brinell_ratio;
  r.hardness_ratio_factor = f.hardness_ratio_factor;
  return f.brinell_zero;
}

// The geometry as rated, and Kv = Cv for the present velocity and quality number, whatever the
// panel kept, with the velocity limit of that quality number.
void SpeedTerms(const GearSetDescription& g, const DerivedGeometry& geometry, RatingResult& r) {
  r.geometry = geometry;
  r.pinion_diameter = g.pinion_diameter;
  r.gear_diameter = g.gear_diameter;
  const DynamicFactorTerms& terms = KeptDynamicFactor(g.quality_number, geometry.pitch_line_velocity);
  r.dynamic_factor = terms.dynamic_factor;
  r.quality_number = g.quality_number;
  r.max_pitch_line_velocity = terms.max_velocity;
  r.over_velocity_limit = geometry.pitch_line_velocity > terms.max_velocity;
  r.geometry.dynamic_factor = terms.dynamic_factor;
  r.geometry.max_pitch_line_velocity = terms.max_velocity;
}

// The stages fill one result in place, so that a rating copies none; each returns whether the
// rating goes on.
bool PittingStage(const GearSetDescription& g, const CorrectionFactors& factors, const DerivedGeometry& geometry,
                  const BuiltInTables& tables, StageKeeper* keeper, RatingResult& r) {
  SpeedTerms(g, geometry, r);

  if (const Refusal fault = InputFault(g, geometry, r.dynamic_factor); fault.kind != RefusalKind::kNone)
    return Refuse(r, RatingStatus::kUnratable, fault);

  // Pitting geometry factor I and load sharing ratio mN.
  if (const Refusal fault = WalkStage(g, geometry, keeper, r); fault.kind != RefusalKind::kNone)
    return Refuse(r, RatingStatus::kUnratable, fault);

  const Refusal brinell_zero = FactorStage(g, factors, geometry.gear_ratio, tables, keeper, r);
  if (brinell_zero.kind != RefusalKind::kNone) return Refuse(r, RatingStatus::kBrinellZero, brinell_zero);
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

  if (const Refusal fault = OutcomeFault(r); fault.kind != RefusalKind::kNone) {
    Refuse(r, RatingStatus::kUnratable, fault);
    return;
  }
  r.status = RatingStatus::kRated;
}

}  // namespace

const StageKeeper::Walk& StageKeeper::WalkOf(const GearSetDescription& g, const DerivedGeometry& geometry) {
  return walk_.Fill({g.face_width, g.normal_pressure_angle, g.helix_angle, g.pinion_addendum_factor,
                     g.gear_addendum_factor, g.normal_diametral_pitch, g.pinion_diameter, g.gear_diameter,
                     geometry.helix_angle_rad, geometry.axial_pitch, geometry.transverse_diametral_pitch,
                     geometry.center_distance, geometry.gear_ratio},
                    [&](Walk& walk) {
                      ComputePittingGeometry(g, geometry, walk.pitting);
                      walk.fault = PittingFault(walk.pitting);
                    });
}

const StageKeeper::Factors& StageKeeper::FactorsOf(const GearSetDescription& g, const CorrectionFactors& factors,
                                                   float gear_ratio, const BuiltInTables& tables) {
  return factors_.Fill(
      {g.face_width, g.pinion_diameter, factors.lead_correction_factor, factors.alignment_correction_factor,
       factors.pinion_proportion_modifier, g.gear_material, g.pinion_material, static_cast<float>(g.gearset_type),
       g.pinion_hardness_kind, g.gear_hardness_kind, g.pinion_brinell, g.gear_brinell, g.pinion_surface_finish,
       gear_ratio},
      [&](Factors& f) {
        f = Factors{};  // as a rating starts: what a refusal leaves unset stays 0
        DistributionFactors(g, factors, tables, f);
        f.brinell_zero = HardnessRatioFactor(g, gear_ratio, f);
      });
}

RatingResult RatePitting(const GearSetDescription& g, const CorrectionFactors& factors,
                         const DerivedGeometry& geometry, const BuiltInTables& tables) {
  RatingResult r;
  PittingStage(g, factors, geometry, tables, nullptr, r);
  return r;
}

bool RatePittingInto(const GearSetDescription& g, const CorrectionFactors& factors, const DerivedGeometry& geometry,
                     const BuiltInTables& tables, StageKeeper& keeper, RatingResult& r) {
  return PittingStage(g, factors, geometry, tables, &keeper, r);
}

void RateBendingInto(const GearSetDescription& g, const DerivedGeometry& geometry, const JFactors& j,
                     RatingResult& r) {
  BendingStage(g, geometry, j, r);
}

bool RerateLoadTerms(const GearSetDescription& g, const DerivedGeometry& geometry, RatingResult& r) {
  for (const float value : {g.pinion_rpm, g.quality_number, g.gear_sac, g.gear_sat, g.pinion_sac, g.pinion_sat})
    if (!std::isfinite(value)) return false;
  if (!(g.pinion_rpm > 0.0f)) return false;
  if (!std::isfinite(KeptDynamicFactor(g.quality_number, geometry.pitch_line_velocity).dynamic_factor)) return false;
  SpeedTerms(g, geometry, r);
  PittingHorsepower(g, r);
  r.j_recomputed = false;
  BendingStage(g, geometry, JFactors{r.gear_j_factor, r.pinion_j_factor, r.gear_j_found, r.pinion_j_found}, r);
  return true;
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
  if (!PittingStage(g, factors, geometry, tables, nullptr, r)) return r;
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
