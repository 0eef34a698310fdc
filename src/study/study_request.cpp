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

// What the method asked for takes: a gear set is rated by AGMA 218.01 or AGMA 2001-D04 (ISO
// 6336 needs the inputs of a design file); under 2001 the options that read 218.01's own
// rating (its notes, its J search, its duty cycle, its pitting-only reliability factor) are not
// taken, and above the temperature where 2001 gives KT = 1 a factor must be given.
StudyFault CheckMethod(const StudyRequest& o) {
  auto fault = [](const char* option, std::string why) {
    return StudyFault{StudyFaultKind::kMethod, nullptr, option, std::move(why)};
  };
  if (o.method == MethodId::kIso6336)
    return fault("--method", "--method iso6336: rates design files only; rate a gear-set file by agma218 or agma2001");
  if (std::string why = MethodOptionsFault(o.method_options, o.method); !why.empty())
    return fault("--method", std::move(why));
  if (o.method != MethodId::kAgma2001) return {};
  const char* only_218 = ": rates by AGMA 218.01 only; not with --method agma2001";
  if (!o.duty_file.empty() || o.duty.has_value()) return fault("--duty", std::string("--duty") + only_218);
  if (o.notes) return fault("--notes", std::string("--notes") + only_218);
  if (o.detail) return fault("--detail", std::string("--detail") + only_218);
  if (o.factors.reliability_factor_pitting)
    return fault("--reliability-factor-pitting",
                 "--reliability-factor-pitting: under --method agma2001 KR serves both modes; give --reliability");
  if (o.factors.temperature && !o.factors.temperature_factor) {
    // 2001-D04 gives KT = 1 up to 250 F, 2101-D04 up to 120 C, and no value above.
    const double t = o.si ? SiFromUs(Unit::kFahrenheit, *o.factors.temperature) : *o.factors.temperature;
    if (t > (o.si ? 120.0 : 250.0))
      return fault("--temperature", o.si ? "--temperature: above 120 C AGMA 2101-D04 gives no KT; give --temperature-factor"
                                         : "--temperature: above 250 F AGMA 2001-D04 gives no KT; give --temperature-factor");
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
  return CheckMethod(options);
}

}  // namespace

StudyFault MethodFault(const StudyRequest& request) { return CheckMethod(request); }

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
    case StudyFaultKind::kMethod: return fault.detail;
  }
  return std::string();
}

}  // namespace mesher
