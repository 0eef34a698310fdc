// A study request's faults: each kind found with the field or option it concerns, in the order
// mesher-rate has always reported them, with its message; and a valid request completed in the
// record's units.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/record.h"
#include "study/study_request.h"

namespace mesher {
namespace {

StudyRequest OneSet() {
  StudyRequest r;
  r.defaults = true;
  return r;
}

TEST(StudyRequest, EachFaultByKindWithWhatItConcernsAndItsMessage) {
  const FieldInfo* pitch = FindField("normal_diametral_pitch");
  const FieldInfo* face = FindField("face_width");
  const FieldInfo* sac = FindField("gear_sac");
  const struct Case {
    const char* name;
    std::function<void(StudyRequest&)> make;
    StudyFaultKind kind;
    const FieldInfo* field;
    const char* option;
    std::string message;
  } kCases[] = {
      {"no set", [](StudyRequest& r) { r.defaults = false; }, StudyFaultKind::kNoGearSet, nullptr, nullptr,
       "no gear-set file given (see --help)"},
      {"pitch under SI",
       [&](StudyRequest& r) {
         r.si = true;
         r.settings.push_back({pitch, 8.0});
       },
       StudyFaultKind::kPitchNotAsModule, pitch, "--units",
       "--units si: give the pitch as normal_module (mm), not normal_diametral_pitch"},
      {"SI value past a single in psi",
       [&](StudyRequest& r) {
         r.si = true;
         r.settings.push_back({sac, 3e38});
       },
       StudyFaultKind::kValueOutsideField, sac, nullptr, "gear_sac takes a number within the single-precision range"},
      {"SI sweep past a single in psi",
       [&](StudyRequest& r) {
         r.si = true;
         r.sweeps.push_back({sac, 1.0, 3e38, 1e38, 4});
       },
       StudyFaultKind::kSweepOutsideSingle, sac, "--vary", "--vary: gear_sac takes numbers within the single-precision range"},
      {"service factor alone", [](StudyRequest& r) { r.service_factor_given = true; },
       StudyFaultKind::kServiceFactorWithoutLoad, nullptr, "--service-factor", "--service-factor: give the load it applies to with --power"},
      {"solve without a load", [&](StudyRequest& r) { r.solve = face; }, StudyFaultKind::kSolveWithoutLoad, face, "--solve",
       "--solve: give the load to carry with --power"},
      {"solve with a sweep",
       [&](StudyRequest& r) {
         r.solve = face;
         r.power_given = true;
         r.power = 10.0;
         r.sweeps.push_back({sac, 1.0, 2.0, 1.0, 2});
       },
       StudyFaultKind::kSolveWithSweep, face, "--solve", "--solve: not with --vary (solve one gear set at a time)"},
      {"shard of no sweep", [](StudyRequest& r) { r.shard_count = 2; }, StudyFaultKind::kShardWithoutSweep, nullptr, "--shard",
       "--shard: only a sweep (--vary) is sharded"},
      // The first fault wins: no set is found before a service factor without a load.
      {"two faults",
       [](StudyRequest& r) {
         r.defaults = false;
         r.service_factor_given = true;
       },
       StudyFaultKind::kNoGearSet, nullptr, nullptr, "no gear-set file given (see --help)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StudyRequest r = OneSet();
    c.make(r);
    const StudyFault fault = Validate(r);
    EXPECT_EQ(fault.kind, c.kind);
    EXPECT_EQ(fault.field, c.field);
    EXPECT_STREQ(fault.option, c.option);
    EXPECT_EQ(FaultMessage(fault), c.message);
  }
}

TEST(StudyRequest, FactorFaultsCarryTheFactorsOwnWords) {
  StudyRequest r = OneSet();
  r.factors.life_hours = 1000.0;
  r.factors.cycles = 1e6;
  const StudyFault fault = Validate(r);
  EXPECT_EQ(fault.kind, StudyFaultKind::kFactors);
  EXPECT_EQ(FaultMessage(fault), FactorOptionsFault(r.factors, false));
  EXPECT_FALSE(FaultMessage(fault).empty());
}

TEST(StudyRequest, AValidRequestIsInTheRecordsUnitsAndNamesItsHardness) {
  StudyRequest r = OneSet();
  r.si = true;
  r.power_given = true;
  r.power = 10.0;  // kW
  r.settings.push_back({FindField("gear_brinell"), 300.0});
  r.settings.push_back({FindField("face_width"), 25.4});  // mm
  EXPECT_FALSE(Validate(r));
  EXPECT_DOUBLE_EQ(r.settings[1].value, 1.0);
  EXPECT_NEAR(r.power, 10.0 / 0.74569987158227, 1e-9);
  EXPECT_TRUE(r.point_inputs.gear_brinell_given);
  EXPECT_FALSE(r.point_inputs.pinion_brinell_given);
}

}  // namespace
}  // namespace mesher
