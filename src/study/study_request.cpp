#include "study/study_request.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "design/factor_options.h"
#include "model/numtext.h"

namespace mesher {

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  const auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last && std::isfinite(value);
}

const FieldInfo kPinionTeethField{kPinionTeethName, nullptr, nullptr};
const FieldInfo kGearTeethField{kGearTeethName, nullptr, nullptr};

void SetTeeth(PointInputs& inputs, const FieldInfo& field, float teeth) {
  const bool pinion = &field == &kPinionTeethField;
  (pinion ? inputs.pinion_teeth : inputs.gear_teeth) = teeth;
  (pinion ? inputs.pinion_teeth_given : inputs.gear_teeth_given) = true;
}

bool SetField(GearSetDescription& g, const FieldInfo& field, double value, std::string& error) {
  if (field.single) {
    const float single = ToSingle(value);
    if (!std::isfinite(single)) {
      error = std::string(field.name) + " takes a number within the single-precision range";
      return false;
    }
    g.*field.single = single;
    return true;
  }
  if (value != std::floor(value) || value < -32768.0 || value > 32767.0) {
    error = std::string(field.name) + " takes a whole number from -32768 to 32767";
    return false;
  }
  g.*field.integer = static_cast<std::int16_t>(value);
  return true;
}

namespace {

// Which Brinell values, stress numbers and hardness kinds the request names (set, swept or
// solved), so that each point's stress numbers follow its hardness, and its hardness kind its
// material, where the user gave none.
void NoteNamedHardness(StudyRequest& options) {
  std::vector<const FieldInfo*> named;
  for (const FieldSetting& s : options.settings) named.push_back(s.field);
  for (const FieldSweep& s : options.sweeps) named.push_back(s.field);
  if (options.solve) named.push_back(options.solve);
  auto is_named = [&](float GearSetDescription::*member) {
    return std::any_of(named.begin(), named.end(), [&](const FieldInfo* f) { return f->single == member; });
  };
  PointInputs& in = options.point_inputs;
  in.gear_brinell_given = is_named(&GearSetDescription::gear_brinell);
  in.pinion_brinell_given = is_named(&GearSetDescription::pinion_brinell);
  in.gear_sac_given = is_named(&GearSetDescription::gear_sac);
  in.gear_sat_given = is_named(&GearSetDescription::gear_sat);
  in.pinion_sac_given = is_named(&GearSetDescription::pinion_sac);
  in.pinion_sat_given = is_named(&GearSetDescription::pinion_sat);
  in.gear_hardness_kind_given = is_named(&GearSetDescription::gear_hardness_kind);
  in.pinion_hardness_kind_given = is_named(&GearSetDescription::pinion_hardness_kind);
}

// The values given in SI, or as a normal module, in the record's own units. Under SI a field
// with a unit takes its SI unit, and the pitch is given only as normal_module.
StudyFault ToRecordUnits(StudyRequest& options) {
  const FieldInfo* pitch = FindField("normal_diametral_pitch");
  auto si_unit = [&](const FieldInfo* field, Unit& unit) {
    if (!options.si || unit != Unit::kNone) return true;
    if (field == pitch) return false;
    unit = FieldUnit(field->name);
    return true;
  };
  for (FieldSetting& s : options.settings) {
    if (!si_unit(s.field, s.unit)) return {StudyFaultKind::kPitchNotAsModule, s.field, "--units"};
    if (s.unit == Unit::kNone) continue;
    s.value = UsFromSi(s.unit, s.value);
    GearSetDescription probe{};
    std::string why;
    if (!SetField(probe, *s.field, s.value, why)) return {StudyFaultKind::kValueOutsideField, s.field, nullptr, why};
  }
  for (FieldSweep& s : options.sweeps) {
    if (!si_unit(s.field, s.unit)) return {StudyFaultKind::kPitchNotAsModule, s.field, "--units"};
    // Both ends in the record's unit: a value that a single holds in SI may be too large for one
    // in the field's own unit (MPa to psi), and a point of the sweep would not be set.
    const auto fits = [&s](double given) { return std::isfinite(ToSingle(s.RecordValue(given))); };
    if (s.unit != Unit::kNone && s.field->single && !(fits(s.At(0)) && fits(s.At(s.count - 1))))
      return {StudyFaultKind::kSweepOutsideSingle, s.field, "--vary"};
  }
  if (options.solve && !si_unit(options.solve, options.solve_unit))
    return {StudyFaultKind::kPitchNotAsModule, options.solve, "--units"};
  if (options.solve && options.solve_unit != Unit::kNone && options.solve_range_given) {
    double low = UsFromSi(options.solve_unit, options.solve_low);
    double high = UsFromSi(options.solve_unit, options.solve_high);
    if (low > high) std::swap(low, high);  // a larger module is a smaller pitch
    options.solve_low = low;
    options.solve_high = high;
  }
  if (options.si) {
    options.power = UsFromSi(Unit::kHorsepower, options.power);
    FactorOptionsFromSi(options.factors);
  }
  return {};
}

// Options that only make sense together, or not at all together.
StudyFault CheckCombination(const StudyRequest& options) {
  const bool duty = !options.duty_file.empty() || options.duty.has_value();
  if (duty && options.power_given) return {StudyFaultKind::kDutyWithPower, nullptr, "--duty"};
  if (options.service_factor_given && !options.power_given && !duty)
    return {StudyFaultKind::kServiceFactorWithoutLoad, nullptr, "--service-factor"};
  if (std::string fault = FactorOptionsFault(options.factors, options.si); !fault.empty())
    return {StudyFaultKind::kFactors, nullptr, nullptr, std::move(fault)};
  if (options.solve && !options.power_given && !duty) return {StudyFaultKind::kSolveWithoutLoad, options.solve, "--solve"};
  if (options.solve && !options.sweeps.empty()) return {StudyFaultKind::kSolveWithSweep, options.solve, "--solve"};
  if (options.shard_count > 0 && options.sweeps.empty())
    return {StudyFaultKind::kShardWithoutSweep, nullptr, "--shard"};
  return {};
}

}  // namespace

StudyFault Validate(StudyRequest& request) {
  if (request.SetCount() == 0) return {StudyFaultKind::kNoGearSet};
  NoteNamedHardness(request);
  if (StudyFault fault = ToRecordUnits(request)) return fault;
  return CheckCombination(request);
}

std::string FaultMessage(const StudyFault& fault) {
  switch (fault.kind) {
    case StudyFaultKind::kNone: return std::string();
    case StudyFaultKind::kNoGearSet: return "no gear-set file given (see --help)";
    case StudyFaultKind::kPitchNotAsModule:
      return std::string("--units si: give the pitch as ") + kNormalModuleField + " (mm), not normal_diametral_pitch";
    case StudyFaultKind::kValueOutsideField: return fault.detail;
    case StudyFaultKind::kSweepOutsideSingle: {
      const bool pitch = fault.field == FindField("normal_diametral_pitch");
      return std::string("--vary: ") + (pitch ? kNormalModuleField : fault.field->name) +
             " takes numbers within the single-precision range";
    }
    case StudyFaultKind::kDutyWithPower: return "--duty: the duty cycle is the load; not with --power";
    case StudyFaultKind::kServiceFactorWithoutLoad: return "--service-factor: give the load it applies to with --power";
    case StudyFaultKind::kFactors: return fault.detail;
    case StudyFaultKind::kSolveWithoutLoad: return "--solve: give the load to carry with --power";
    case StudyFaultKind::kSolveWithSweep: return "--solve: not with --vary (solve one gear set at a time)";
    case StudyFaultKind::kShardWithoutSweep: return "--shard: only a sweep (--vary) is sharded";
  }
  return std::string();
}

}  // namespace mesher
