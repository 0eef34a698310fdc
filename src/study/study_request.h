// What a study asks for, whoever asks (mesher-rate's options, the module's keywords): the gear
// sets, the fields set and swept, the field to solve for, the load, the designer's factors, the
// units and the method; and what is wrong with such a request, as a kind and what it concerns.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "design/duty_spectrum.h"
#include "design/factors.h"
#include "design/inputs.h"
#include "design/method_options.h"
#include "design/units.h"
#include "model/numtext.h"
#include "model/record.h"
#include "rating/agma2001/rating.h"
#include "rating/method.h"

namespace mesher {

struct FieldSetting {
  const FieldInfo* field = nullptr;
  double value = 0.0;  // in the field's own unit once the request is validated
  Unit unit = Unit::kNone;  // the SI unit the value was given in, until the request is validated
};

// One swept field: from, from + step, ... up to `to` (within a small tolerance).
struct FieldSweep {
  const FieldInfo* field = nullptr;
  double from = 0.0, to = 0.0, step = 0.0;
  long count = 0;
  Unit unit = Unit::kNone;  // the SI unit of the values (from SI to the field's own), or none
  double At(long i) const { return from + static_cast<double>(i) * step; }
  // A value of the sweep as the record takes it, in the field's own unit.
  double RecordValue(double given) const { return unit == Unit::kNone ? given : UsFromSi(unit, given); }
  // Point i as the record takes it: a value given in SI converted from its double, so that the
  // record's single is rounded once, as --set rounds it.
  double RecordAt(long i) const { return RecordValue(At(i)); }
  // Point i as given: a single's value rounded to a single, a whole-number field's to the whole
  // number the parser found near it.
  double Given(long i) const { return field->single ? static_cast<double>(ToSingle(At(i))) : std::round(At(i)); }
  // What point i sets the field to.
  double SetAt(long i) const { return field->single ? RecordAt(i) : Given(i); }
};

struct StudyRequest {
  // The gear sets: the built-in defaults (before the files) when asked for, then the files.
  std::vector<std::string> files;
  bool defaults = false;

  std::vector<FieldSetting> settings;
  std::vector<FieldSweep> sweeps;
  int threads = 0;  // 0: one per processor
  // Rate only the points whose index i has i mod shard_count = shard_index.
  long shard_index = 0, shard_count = 0;  // shard_count 0: every point

  // The load to carry: transmitted horsepower at the pinion speed and the service factor.
  bool power_given = false;
  double power = 0.0;
  double service_factor = 1.0;
  bool service_factor_given = false;

  // A duty cycle to rate over, in place of one load (--duty): the file named, and its load
  // spectrum once read (mesher-rate reads the file once every option is known; the module gives
  // the spectrum of its duty keyword).
  std::string duty_file;
  std::optional<DutySpectrum> duty;

  // The field to solve for, within its own range or the one its entry screen accepts.
  const FieldInfo* solve = nullptr;
  Unit solve_unit = Unit::kNone;  // the SI unit of its range and answer, or none
  bool solve_range_given = false;
  double solve_low = 0.0, solve_high = 0.0;

  // The rating factors that AGMA 218.01's screens take as 1, applied to the allowable powers.
  FactorOptions factors;
  // The rating method's own options (design/method_options.h): per-member size factors, rim
  // thicknesses, grades, given J and I, the least safety factors.
  MethodOptions method_options;
  // What is given besides record fields (tooth numbers), and which Brinell values and stress
  // numbers are named, so that a point's stress numbers can follow its hardness.
  PointInputs point_inputs;
  // What a design file gives AGMA 2001 beside the record (its grades and treatments, rim
  // thicknesses, stress numbers, moduli, factors given), in the units of the request: the inputs
  // a point starts from before the options above, which win where given.
  std::optional<agma2001::Inputs> agma2001_base;

  bool detail = false;       // each member's J working values in every row
  bool notes = false;        // each row's design notes in a column
  bool with_inputs = false;  // every record field and factor option in each row
  bool si = false;           // inputs and outputs in SI units
  // The rating method (--method, the module's method=); a design file names its own, which a
  // method given here overrides.
  MethodId method = MethodId::kAgma218;
  bool method_given = false;

  // How many gear sets the request rates.
  std::size_t SetCount() const { return files.size() + (defaults ? 1 : 0); }
};

// What keeps a request from being rated, in the order Validate looks for them.
enum class StudyFaultKind {
  kNone,
  kNoGearSet,                 // neither a file nor the defaults
  kPitchNotAsModule,          // under SI, the pitch given as normal_diametral_pitch (`field`)
  kValueOutsideField,         // a value given in SI that the field cannot hold in its own unit
  kSweepOutsideSingle,        // an end of a sweep given in SI likewise (`field` as given)
  kDutyWithPower,             // a duty cycle and a power: the duty is the load
  kServiceFactorWithoutLoad,  // a service factor without a power or a duty
  kFactors,                   // the factor options do not go together (`detail` says why)
  kSolveWithoutLoad,          // a field to solve for without a power or a duty
  kSolveWithSweep,            // a field to solve for and a sweep
  kShardWithoutSweep,         // a shard of no sweep
  kMethod,                    // an option the method asked for does not take (`detail` says why)
};

struct StudyFault {
  StudyFault() = default;
  StudyFault(StudyFaultKind k, const FieldInfo* f = nullptr, const char* o = nullptr, std::string d = std::string())
      : kind(k), field(f), option(o), detail(std::move(d)) {}
  StudyFaultKind kind = StudyFaultKind::kNone;
  const FieldInfo* field = nullptr;  // the field concerned, when one is
  const char* option = nullptr;      // the option concerned ("--power"), when one is
  std::string detail;                // the words of the check that found it (kFactors, kValueOutsideField)
  explicit operator bool() const { return kind != StudyFaultKind::kNone; }
};

// Completes a request once everything is given (which Brinell values, stress numbers and
// hardness kinds are named; the values given in SI in the record's units) and checks what goes
// together. The first fault, or none.
[[nodiscard]] StudyFault Validate(StudyRequest& request);

// What the request's method does not take of it (Validate's last check of the method), for a
// request that gains its method or factors after Validate (a design file's); none, or the fault.
[[nodiscard]] StudyFault MethodFault(const StudyRequest& request);

// The one-line message of a fault.
std::string FaultMessage(const StudyFault& fault);

constexpr long kMaxSweepPoints = 100000000;

// The name shown for the built-in defaults in place of a file name.
constexpr const char* kDefaultsName = "(defaults)";

// A number given as text: the whole text must be a number (no trailing text).
[[nodiscard]] bool ParseNumber(const std::string& text, double& value);

// The tooth numbers as fields a sweep can vary: they name no member of the record (both member
// pointers are null) and are applied after every record field of a point.
extern const FieldInfo kPinionTeethField;
extern const FieldInfo kGearTeethField;
inline bool IsToothField(const FieldInfo* f) { return f == &kPinionTeethField || f == &kGearTeethField; }
// Stores a tooth number of a point in `inputs`.
void SetTeeth(PointInputs& inputs, const FieldInfo& field, float teeth);

// Stores a value into a record field; integer fields take whole numbers within 16 bits.
[[nodiscard]] bool SetField(GearSetDescription& g, const FieldInfo& field, double value, std::string& error);

}  // namespace mesher
