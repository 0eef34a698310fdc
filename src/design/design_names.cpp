#include "design/design_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include "design/design_materials.h"

namespace mesher {

namespace {

constexpr AcceptedRange kAny{};
constexpr AcceptedRange kPositive{0.0, 0.0, End::kOpen, End::kNone};
constexpr AcceptedRange kNonNegative{0.0, 0.0, End::kClosed, End::kNone};
constexpr AcceptedRange kAtLeastOne{1.0, 0.0, End::kClosed, End::kNone};
constexpr AcceptedRange Closed(double low, double high) { return {low, high, End::kClosed, End::kClosed}; }
constexpr AcceptedRange Open(double low, double high) { return {low, high, End::kOpen, End::kOpen}; }
constexpr AcceptedRange kAngle = Open(0.0, 45.0);

using T = DesignTable;
using V = DesignValue;
using U = DesignUnit;
constexpr unsigned char A = kReadBy218;
constexpr unsigned char B = kReadBy2001;
constexpr unsigned char I = kReadByIso;
constexpr unsigned char AB = A | B;
constexpr unsigned char BI = B | I;
constexpr unsigned char ALL = kReadByAll;

// clang-format off
constexpr DesignName kNames[] = {
  // The file as a whole.
  {T::kTop, "method", V::kWord, U::kNone, ALL, kAny, "agma218|agma2001|iso6336",
   "the method the file is rated by unless another is asked for", false},
  {T::kTop, "units", V::kWord, U::kNone, ALL, kAny, "us|si", "the units of every number of the file", false},

  // The pair.
  {T::kPair, "normal_diametral_pitch", V::kNumber, U::kDiametralPitch, ALL, kPositive, "",
   "normal diametral pitch Pn, under units us", false},
  {T::kPair, "normal_module", V::kNumber, U::kModule, ALL, kPositive, "",
   "normal module mn, under units si", false},
  {T::kPair, "normal_pressure_angle", V::kNumber, U::kDegree, ALL, kAngle, "", "normal pressure angle", false},
  {T::kPair, "helix_angle", V::kNumber, U::kDegree, ALL, Open(-45.0, 45.0), "", "helix angle; 0 for spur gears",
   false},
  {T::kPair, "center_distance", V::kNumber, U::kLength, I, kPositive, "",
   "operating center distance; from the teeth and the profile shifts when absent", false},
  {T::kPair, "face_width", V::kNumber, U::kLength, ALL, kPositive, "", "the common face width", false},
  {T::kPair, "accuracy_grade", V::kWhole, U::kNone, I, Closed(0.0, 12.0), "",
   "accuracy grade of ISO 1328-1:1995, for the deviations not given", false},
  {T::kPair, "quality_number", V::kWhole, U::kNone, AB, kAny, "", "AGMA quality number Qv", false},
  {T::kPair, "gearset_type", V::kWordOrWhole, U::kNone, AB, kAny, "open|commercial|precision|extra-precision",
   "gearing condition for the mesh alignment factor Cma: 1 open, 2 commercial, 3 precision, 4 extra precision "
   "enclosed unit", false},
  {T::kPair, "pinion_mounting", V::kWhole, U::kNone, AB, kAny, "",
   "straddle-mounted pinion: 1 with S1/S below 0.175 (Cpm 1.0), 2 with S1/S of 0.175 or more (Cpm 1.1)", false},
  {T::kPair, "crowned", V::kFlag, U::kNone, AB, kAny, "", "crowned or lead corrected (Cmc 0.8); false when absent",
   false},
  {T::kPair, "lapped", V::kFlag, U::kNone, AB, kAny, "", "lapped or adjusted at assembly (Ce 0.8); false when absent",
   false},
  {T::kPair, "helical", V::kFlag, U::kNone, AB, kAny, "",
   "the record's helical flag, stored only; from the helix angle when absent", false},
  {T::kPair, "helix_modification", V::kWord, U::kNone, I, kAny,
   "none|helix-correction|helix-correction-and-crowning|crowning|end-relief",
   "helix modification, for B1 and B2 of the face load factor; none when absent", false},
  {T::kPair, "mesh_misalignment", V::kNumber, U::kMicro, I, kNonNegative, "",
   "mesh misalignment from manufacture fma; fHbeta when absent", false},
  {T::kPair, "deep_tooth_profile_modification", V::kBool, U::kNone, I, kAny, "",
   "a profile modification that gives deep teeth the load distribution the deep tooth factor presumes", false},

  // The pinion shaft of the face load factor's deformation part.
  {T::kPinionShaft, "k_prime", V::kNumber, U::kNone, I, kAny, "", "K' of the bearing arrangement", false},
  {T::kPinionShaft, "span", V::kNumber, U::kLength, I, kPositive, "", "bearing span l", false},
  {T::kPinionShaft, "offset", V::kNumber, U::kLength, I, kAny, "", "offset s of the pinion from mid-span", false},
  {T::kPinionShaft, "diameter", V::kNumber, U::kLength, I, kPositive, "", "shaft diameter dsh", false},

  // Each member, in [pinion] and in [gear].
  {T::kMember, "teeth", V::kWhole, U::kNone, ALL, Closed(1.0, 1e6), "", "number of teeth", false},
  {T::kMember, "diameter", V::kNumber, U::kLength, ALL, kPositive, "",
   "nominal pitch diameter, snapped to a whole tooth number (in place of teeth)", false},
  {T::kMember, "profile_shift", V::kNumber, U::kNone, ALL, kAny, "", "profile shift coefficient x, times the normal module",
   false},
  {T::kMember, "generating_profile_shift", V::kNumber, U::kNone, I, kAny, "",
   "generating profile shift xE with the tooth thickness allowance; the profile shift when absent", false},
  {T::kMember, "face_width", V::kNumber, U::kLength, I, kPositive, "", "the member's own face width", false},
  {T::kMember, "tip_diameter", V::kNumber, U::kLength, ALL, kPositive, "",
   "tip diameter da; d + 2 (haP + x) mn when absent", false},
  {T::kMember, "material", V::kWordOrWhole, U::kNone, ALL, kAny, nullptr,
   "material: a name of ISO 6336-5 (or aluminum-bronze, tin-bronze), or the record's material number 1 to 7", false},
  {T::kMember, "quality", V::kWord, U::kNone, I, kAny, "ML|MQ|ME", "material quality of ISO 6336-5", false},
  {T::kMember, "hardness_hv", V::kNumber, U::kHardnessHv, ALL, kPositive, "", "surface hardness, Vickers", false},
  {T::kMember, "hardness_hb", V::kNumber, U::kHardnessHb, ALL, kPositive, "", "surface hardness, Brinell", false},
  {T::kMember, "brinell", V::kNumber, U::kHardnessHb, ALL, kPositive, "",
   "Brinell hardness, the record's name (hardness_hb is the same)", false},
  {T::kMember, "rockwell", V::kNumber, U::kHardnessHrc, ALL, kPositive, "", "surface hardness, Rockwell C", false},
  {T::kMember, "core_hardness_hrc", V::kNumber, U::kHardnessHrc, I, kPositive, "",
   "core hardness of a case-carburized member, for the bending line of MQ", false},
  {T::kMember, "hardness_kind", V::kWhole, U::kNone, AB, Closed(0.0, 3.0), "",
   "the record's hardness kind: 0 Brinell with Sac and Sat from it, 1 Brinell with them given, 2 Rockwell C, "
   "3 none; from the material when absent", false},
  {T::kMember, "sigma_h_lim", V::kNumber, U::kStress, I, kPositive, "",
   "allowable contact stress number sigma_Hlim; from ISO 6336-5 when absent", false},
  {T::kMember, "sigma_f_lim", V::kNumber, U::kStress, I, kPositive, "",
   "nominal stress number for bending sigma_Flim; from ISO 6336-5 when absent", false},
  {T::kMember, "sac", V::kNumber, U::kStress, AB, kPositive, "",
   "allowable contact stress number Sac; from the Brinell hardness at hardness kind 0", false},
  {T::kMember, "sat", V::kNumber, U::kStress, AB, kPositive, "",
   "allowable bending stress number Sat; from the Brinell hardness at hardness kind 0", false},
  {T::kMember, "roughness_ra", V::kNumber, U::kMicro, I, kPositive, "", "flank roughness Ra", false},
  {T::kMember, "roughness_rz", V::kNumber, U::kMicro, I, kPositive, "", "flank roughness Rz (in place of Ra)", false},
  {T::kMember, "root_roughness_rz", V::kNumber, U::kMicro, I, kPositive, "",
   "root roughness Rz; the flank's when absent", false},
  {T::kMember, "surface_finish", V::kNumber, U::kMicro, AB, kPositive, "",
   "surface finish, RMS, of a surface-hardened pinion running with a through-hardened gear", true},
  {T::kMember, "elastic_modulus", V::kNumber, U::kStress, BI, kPositive, "",
   "modulus of elasticity E; ISO 6336: steel's 206000 MPa when absent, AGMA 2001: the material table's", false},
  {T::kMember, "poisson_ratio", V::kNumber, U::kNone, BI, {0.0, 0.5, End::kClosed, End::kOpen}, "",
   "Poisson's ratio; 0.3 when absent", false},
  {T::kMember, "density", V::kNumber, U::kDensity, I, kPositive, "", "density; steel's 7830 kg/m3 when absent", false},
  {T::kMember, "yield_strength", V::kNumber, U::kStress, I, kPositive, "",
   "yield or 0.2 % proof strength, for the slip-layer thickness of YdeltarelT", false},
  {T::kMember, "rim_thickness", V::kNumber, U::kLength, BI, kPositive, "",
   "rim thickness below the tooth root; a solid blank when absent", false},
  {T::kMember, "tip_relief", V::kNumber, U::kMicro, I, kNonNegative, "", "tip relief Ca", false},
  {T::kMember, "root_relief", V::kNumber, U::kMicro, I, kNonNegative, "", "root relief Cf", false},
  {T::kMember, "base_pitch_deviation", V::kNumber, U::kMicro, I, kNonNegative, "",
   "base pitch deviation fpb; from the accuracy grade when absent", false},
  {T::kMember, "profile_form_deviation", V::kNumber, U::kMicro, I, kNonNegative, "",
   "profile form deviation ffalpha; from the accuracy grade when absent", false},
  {T::kMember, "helix_slope_deviation", V::kNumber, U::kMicro, I, kNonNegative, "",
   "helix slope deviation fHbeta; from the accuracy grade when absent", false},
  {T::kMember, "addendum_factor", V::kNumber, U::kNone, ALL, kAny, "",
   "the tooth's addendum times the normal diametral pitch (in place of rack.addendum)", false},
  {T::kMember, "dedendum_factor", V::kNumber, U::kNone, ALL, kAny, "",
   "the tooth's dedendum times the normal diametral pitch (in place of rack.dedendum)", false},
  {T::kMember, "hob_tip_radius_factor", V::kNumber, U::kNone, ALL, kAny, "",
   "tip radius of the hob that cuts the member, times the normal diametral pitch (in place of rack.root_radius)",
   false},
  {T::kMember, "protuberance_factor", V::kNumber, U::kNone, ALL, kAny, "",
   "protuberance of the hob, times the normal diametral pitch (in place of rack.protuberance)", false},
  {T::kMember, "backlash_factor", V::kNumber, U::kNone, AB, kAny, "",
   "backlash cut on the member, times the normal diametral pitch", false},
  {T::kMember, "grade", V::kWhole, U::kNone, B, Closed(1.0, 3.0), "",
   "metallurgical grade of AGMA 2001: Sac and Sat from its tables by grade and treatment", false},
  {T::kMember, "treatment", V::kWord, U::kNone, B, kAny, nullptr,
   "heat treatment of AGMA 2001's tables; from the material where it names one", false},
  {T::kMember, "core_hardness_hb", V::kNumber, U::kHardnessHb, B, kPositive, "",
   "core hardness of a nitrided member, for AGMA 2001's bending line", false},
  {T::kMember, "surface_hardness_hr15n", V::kNumber, U::kHardnessHr15n, B, kPositive, "",
   "surface hardness of a nitrided member, Rockwell 15N", false},
  {T::kMember, "grade3_microstructure", V::kBool, U::kNone, B, kAny, "",
   "a carburized grade 2 member held to grade 3 bainite and microcracks (the higher Sat)", false},

  // The basic rack both members are cut to, times the normal module.
  {T::kRack, "addendum", V::kNumber, U::kNone, ALL, kPositive, "", "haP: the teeth's addendum", false},
  {T::kRack, "dedendum", V::kNumber, U::kNone, ALL, kPositive, "", "hfP: the teeth's dedendum (the tool's addendum)",
   false},
  {T::kRack, "root_radius", V::kNumber, U::kNone, ALL, kNonNegative, "",
   "rhofP: the root fillet radius (the tool's tip radius)", false},
  {T::kRack, "protuberance", V::kNumber, U::kNone, ALL, kNonNegative, "",
   "the tool's protuberance; 0 when absent", false},

  // The load and the life.
  {T::kLoad, "pinion_torque", V::kNumber, U::kTorque, ALL, kPositive, "", "pinion torque", false},
  {T::kLoad, "power", V::kNumber, U::kPower, ALL, kPositive, "", "transmitted power (in place of the torque)", false},
  {T::kLoad, "pinion_rpm", V::kNumber, U::kRpm, ALL, kPositive, "", "pinion speed", false},
  {T::kLoad, "service_factor", V::kNumber, U::kNone, A, kPositive, "",
   "the service factor the load needs; 1 when absent", false},
  {T::kLoad, "application_factor", V::kNumber, U::kNone, ALL, kAtLeastOne, "",
   "application (overload) factor KA = Ko = Ca; 1 when absent", false},
  {T::kLoad, "life_hours", V::kNumber, U::kHour, A | I, kPositive, "", "life, hours at the pinion speed", false},
  {T::kLoad, "cycles", V::kNumber, U::kCycle, A | I, kPositive, "", "life as pinion load cycles (in place of hours)",
   false},
  {T::kLoad, "reliability", V::kNumber, U::kNone, AB, Closed(0.5, 0.9999), "",
   "reliability R for the reliability factors of AGMA 2001's table", false},
  {T::kLoad, "life_class", V::kWord, U::kNone, A, kAny, "carburized|nitrided",
   "the life lines of surface-hardened members; from the materials where they tell, else carburized", false},
  {T::kLoad, "life_curve", V::kWord, U::kNone, A, kAny, "general|critical",
   "the long-life end of the stress cycle curves; general when absent", false},
  {T::kLoad, "min_contact_sf", V::kNumber, U::kNone, BI, kPositive, "", "least safety factor for pitting SHmin; 1",
   false},
  {T::kLoad, "min_bending_sf", V::kNumber, U::kNone, BI, kPositive, "", "least safety factor for bending SFmin; 1",
   false},
  {T::kLoad, "limited_pitting", V::kBool, U::kNone, I, kAny, "", "the contact life curve that admits limited pitting",
   false},
  {T::kLoad, "optimum_long_life", V::kBool, U::kNone, I, kAny, "",
   "optimum lubrication, material and manufacture: the life factors 1 at 1e10 cycles", false},

  // The lubricant.
  {T::kLubricant, "viscosity_40", V::kNumber, U::kViscosity, I, kPositive, "",
   "kinematic viscosity of the oil at 40 deg C", false},
  {T::kLubricant, "temperature", V::kNumber, U::kTemperature, AB, kAny, "",
   "oil or blank temperature, for the temperature factor", false},

  // Factors given directly win over the method's rule.
  {T::kFactors, "dynamic_factor", V::kNumber, U::kNone, BI, kPositive, "", "dynamic factor Kv", false},
  {T::kFactors, "temperature_factor", V::kNumber, U::kNone, AB, kPositive, "", "temperature factor KT = CT", false},
  {T::kFactors, "size_factor", V::kNumber, U::kNone, AB, kAtLeastOne, "", "size factor Ks = Cs of both members", false},
  {T::kFactors, "size_factor_pinion", V::kNumber, U::kNone, B, kAtLeastOne, "", "size factor Ks of the pinion", false},
  {T::kFactors, "size_factor_gear", V::kNumber, U::kNone, B, kAtLeastOne, "", "size factor Ks of the gear", false},
  {T::kFactors, "surface_condition_factor", V::kNumber, U::kNone, AB, kAtLeastOne, "", "surface condition factor Cf",
   false},
  {T::kFactors, "life_factor_pitting", V::kNumber, U::kNone, ALL, kPositive, "",
   "pitting life factor of both members: CL, ZN, ZNT", false},
  {T::kFactors, "life_factor_pitting_pinion", V::kNumber, U::kNone, BI, kPositive, "",
   "pitting life factor of the pinion: ZN, ZNT", false},
  {T::kFactors, "life_factor_pitting_gear", V::kNumber, U::kNone, BI, kPositive, "",
   "pitting life factor of the gear: ZN, ZNT", false},
  {T::kFactors, "life_factor_bending", V::kNumber, U::kNone, ALL, kPositive, "",
   "bending life factor of both members: KL, YN, YNT", false},
  {T::kFactors, "life_factor_bending_pinion", V::kNumber, U::kNone, BI, kPositive, "",
   "bending life factor of the pinion: YN, YNT", false},
  {T::kFactors, "life_factor_bending_gear", V::kNumber, U::kNone, BI, kPositive, "",
   "bending life factor of the gear: YN, YNT", false},
  {T::kFactors, "reliability_factor_pitting", V::kNumber, U::kNone, A, kPositive, "",
   "pitting reliability factor CR", false},
  {T::kFactors, "reliability_factor", V::kNumber, U::kNone, B, kPositive, "", "reliability factor KR of both modes",
   false},
  {T::kFactors, "elastic_coefficient", V::kNumber, U::kRootStress, B, kPositive, "", "elastic coefficient Cp", false},
  {T::kFactors, "geometry_factor_pitting", V::kNumber, U::kNone, B, kPositive, "", "pitting geometry factor I", false},
  {T::kFactors, "geometry_factor_bending_pinion", V::kNumber, U::kNone, B, kPositive, "",
   "bending geometry factor J of the pinion", false},
  {T::kFactors, "geometry_factor_bending_gear", V::kNumber, U::kNone, B, kPositive, "",
   "bending geometry factor J of the gear", false},
  {T::kFactors, "face_load_factor_contact", V::kNumber, U::kNone, I, kPositive, "", "KHbeta", false},
  {T::kFactors, "face_load_factor_bending", V::kNumber, U::kNone, I, kPositive, "", "KFbeta", false},
  {T::kFactors, "transverse_load_factor_contact", V::kNumber, U::kNone, I, kPositive, "", "KHalpha", false},
  {T::kFactors, "transverse_load_factor_bending", V::kNumber, U::kNone, I, kPositive, "", "KFalpha", false},
  {T::kFactors, "zone_factor", V::kNumber, U::kNone, I, kPositive, "", "ZH", false},
  {T::kFactors, "elasticity_factor", V::kNumber, U::kRootStress, I, kPositive, "", "ZE", false},
  {T::kFactors, "contact_ratio_factor", V::kNumber, U::kNone, I, kPositive, "", "Zepsilon", false},
  {T::kFactors, "helix_angle_factor_contact", V::kNumber, U::kNone, I, kPositive, "", "Zbeta", false},
  {T::kFactors, "single_pair_factor_pinion", V::kNumber, U::kNone, I, kPositive, "", "ZB", false},
  {T::kFactors, "single_pair_factor_gear", V::kNumber, U::kNone, I, kPositive, "", "ZD", false},
  {T::kFactors, "lubricant_factor_pinion", V::kNumber, U::kNone, I, kPositive, "", "ZL of the pinion", false},
  {T::kFactors, "lubricant_factor_gear", V::kNumber, U::kNone, I, kPositive, "", "ZL of the gear", false},
  {T::kFactors, "velocity_factor_pinion", V::kNumber, U::kNone, I, kPositive, "", "Zv of the pinion", false},
  {T::kFactors, "velocity_factor_gear", V::kNumber, U::kNone, I, kPositive, "", "Zv of the gear", false},
  {T::kFactors, "roughness_factor_pinion", V::kNumber, U::kNone, I, kPositive, "", "ZR of the pinion", false},
  {T::kFactors, "roughness_factor_gear", V::kNumber, U::kNone, I, kPositive, "", "ZR of the gear", false},
  {T::kFactors, "work_hardening_factor_pinion", V::kNumber, U::kNone, I, kPositive, "", "ZW of the pinion", false},
  {T::kFactors, "work_hardening_factor_gear", V::kNumber, U::kNone, I, kPositive, "", "ZW of the gear", false},
  {T::kFactors, "size_factor_contact_pinion", V::kNumber, U::kNone, I, kPositive, "", "ZX of the pinion", false},
  {T::kFactors, "size_factor_contact_gear", V::kNumber, U::kNone, I, kPositive, "", "ZX of the gear", false},
  {T::kFactors, "form_factor_pinion", V::kNumber, U::kNone, I, kPositive, "", "YF of the pinion", false},
  {T::kFactors, "form_factor_gear", V::kNumber, U::kNone, I, kPositive, "", "YF of the gear", false},
  {T::kFactors, "stress_correction_factor_pinion", V::kNumber, U::kNone, I, kPositive, "", "YS of the pinion", false},
  {T::kFactors, "stress_correction_factor_gear", V::kNumber, U::kNone, I, kPositive, "", "YS of the gear", false},
  {T::kFactors, "helix_angle_factor_bending", V::kNumber, U::kNone, I, kPositive, "", "Ybeta", false},
  {T::kFactors, "rim_thickness_factor_pinion", V::kNumber, U::kNone, I, kPositive, "", "YB of the pinion", false},
  {T::kFactors, "rim_thickness_factor_gear", V::kNumber, U::kNone, I, kPositive, "", "YB of the gear", false},
  {T::kFactors, "deep_tooth_factor", V::kNumber, U::kNone, I, kPositive, "", "YDT", false},
  {T::kFactors, "notch_sensitivity_factor_pinion", V::kNumber, U::kNone, I, kPositive, "", "YdeltarelT of the pinion",
   false},
  {T::kFactors, "notch_sensitivity_factor_gear", V::kNumber, U::kNone, I, kPositive, "", "YdeltarelT of the gear",
   false},
  {T::kFactors, "surface_factor_pinion", V::kNumber, U::kNone, I, kPositive, "", "YRrelT of the pinion", false},
  {T::kFactors, "surface_factor_gear", V::kNumber, U::kNone, I, kPositive, "", "YRrelT of the gear", false},
  {T::kFactors, "size_factor_bending_pinion", V::kNumber, U::kNone, I, kPositive, "", "YX of the pinion", false},
  {T::kFactors, "size_factor_bending_gear", V::kNumber, U::kNone, I, kPositive, "", "YX of the gear", false},

  // The editions of ISO 6336 a factor follows.
  {T::kEditions, "form_factor", V::kWordOrWhole, U::kNone, I, kAny, "2019|2006", "YF with (2019) or without (2006) f_eps",
   false},
  {T::kEditions, "helix_factor", V::kWordOrWhole, U::kNone, I, kAny, "2019|2006", "Ybeta with (2019) or without 1/cos^3 beta",
   false},
  {T::kEditions, "deep_tooth", V::kWordOrWhole, U::kNone, I, kAny, "2019|2006", "YDT (2019) or 1 (2006)", false},
  {T::kEditions, "tip_relief", V::kWordOrWhole, U::kNone, I, kAny, "2019|2006",
   "Bk of Kv: 1 for grades 6 and coarser (2019), or from Ca always (2006)", false},
  {T::kEditions, "velocity_factor", V::kWordOrWhole, U::kNone, I, kAny, "2019|2006",
   "Zv at the working (2019) or the reference (2006) pitch line velocity", false},
};
// clang-format on

std::vector<std::string_view> Words(const DesignName& name) {
  std::vector<std::string_view> words;
  if (name.words == nullptr) {  // the material and treatment words have their own table
    const bool material = std::string_view(name.key) == "material";
    for (std::string_view w : material ? MaterialWords() : TreatmentWords()) words.push_back(w);
    return words;
  }
  std::string_view rest = name.words;
  while (!rest.empty()) {
    const std::size_t bar = rest.find('|');
    words.push_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return words;
}

}  // namespace

std::string_view DesignMethodName(DesignMethod method) { return MethodName(method); }

std::optional<DesignMethod> DesignMethodFromName(std::string_view name) { return MethodNamed(name); }

std::string_view DesignTableName(DesignTable table) {
  switch (table) {
    case DesignTable::kTop:
      return "";
    case DesignTable::kPair:
      return "pair";
    case DesignTable::kPinionShaft:
      return "pair.pinion_shaft";
    case DesignTable::kMember:
      return "member";
    case DesignTable::kRack:
      return "rack";
    case DesignTable::kLoad:
      return "load";
    case DesignTable::kLubricant:
      return "lubricant";
    case DesignTable::kFactors:
      return "factors";
    case DesignTable::kEditions:
      break;
  }
  return "editions";
}

const char* UsUnitText(DesignUnit unit) {
  switch (unit) {
    case DesignUnit::kNone: return "";
    case DesignUnit::kDegree: return "degree";
    case DesignUnit::kRpm: return "rpm";
    case DesignUnit::kHour: return "h";
    case DesignUnit::kCycle: return "cycles";
    case DesignUnit::kHardnessHv: return "HV";
    case DesignUnit::kHardnessHb: return "HB";
    case DesignUnit::kHardnessHrc: return "HRC";
    case DesignUnit::kHardnessHr15n: return "HR15N";
    case DesignUnit::kViscosity: return "mm2/s";
    case DesignUnit::kLength: return "in";
    case DesignUnit::kStress: return "psi";
    case DesignUnit::kPower: return "hp";
    case DesignUnit::kTorque: return "lb in";
    case DesignUnit::kMicro: return "microinch";
    case DesignUnit::kTemperature: return "deg F";
    case DesignUnit::kDensity: return "lb/in3";
    case DesignUnit::kRootStress: return "sqrt(psi)";
    case DesignUnit::kDiametralPitch: return "1/in";
    case DesignUnit::kModule: break;
  }
  return nullptr;
}

const char* SiUnitText(DesignUnit unit) {
  switch (unit) {
    case DesignUnit::kLength: return "mm";
    case DesignUnit::kStress: return "MPa";
    case DesignUnit::kPower: return "kW";
    case DesignUnit::kTorque: return "N m";
    case DesignUnit::kMicro: return "um";
    case DesignUnit::kTemperature: return "deg C";
    case DesignUnit::kDensity: return "kg/m3";
    case DesignUnit::kRootStress: return "sqrt(MPa)";
    case DesignUnit::kDiametralPitch: return nullptr;
    case DesignUnit::kModule: return "mm";
    default: break;
  }
  return UsUnitText(unit);
}

std::span<const DesignName> DesignNames() { return kNames; }

const DesignName* FindDesignName(DesignTable table, std::string_view key) {
  for (const DesignName& n : kNames)
    if (n.table == table && key == n.key) return &n;
  return nullptr;
}

bool TakesWord(const DesignName& name, std::string_view word) {
  const std::vector<std::string_view> words = Words(name);
  return std::find(words.begin(), words.end(), word) != words.end();
}

std::string WordsText(const DesignName& name) {
  const std::vector<std::string_view> words = Words(name);
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Levenshtein distance, one row at a time.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

const DesignName* NearestDesignName(DesignTable table, std::string_view key) {
  const DesignName* best = nullptr;
  std::size_t best_distance = 0;
  for (const DesignName& n : kNames) {
    if (n.table != table) continue;
    const std::size_t d = EditDistance(key, n.key);
    if (best == nullptr || d < best_distance) {
      best = &n;
      best_distance = d;
    }
  }
  const std::size_t slip = std::max<std::size_t>(2, key.size() / 4);
  return best != nullptr && best_distance <= slip ? best : nullptr;
}

}  // namespace mesher
