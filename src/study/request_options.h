// The values of a study request as mesher-rate's options and the module's keywords give them,
// each read and checked by its own taker: a text (a number, FIELD=VALUE, FIELD=FROM:TO:STEP,
// K/N, a word) stored into the request, or false with the one-line message that names the
// option and what is wrong with the value.
#pragma once

#include <string>

#include "study/study_request.h"

namespace mesher {

using StudyValueTaker = bool (*)(const std::string& value, StudyRequest& request, std::string& error);

bool TakeSetting(const std::string& v, StudyRequest& options, std::string& error);  // --set FIELD=VALUE
bool TakeSweep(const std::string& v, StudyRequest& options, std::string& error);    // --vary FIELD=FROM:TO:STEP
bool TakeThreads(const std::string& v, StudyRequest& options, std::string& error);
bool TakePower(const std::string& v, StudyRequest& options, std::string& error);
bool TakeServiceFactor(const std::string& v, StudyRequest& options, std::string& error);
bool TakeDuty(const std::string& v, StudyRequest& options, std::string& error);     // --duty FILE
bool TakeUnits(const std::string& v, StudyRequest& options, std::string& error);    // us or si
bool TakeMethod(const std::string& v, StudyRequest& options, std::string& error);   // agma218, agma2001, iso6336
bool TakeSolve(const std::string& v, StudyRequest& options, std::string& error);    // FIELD[=LOW:HIGH]
bool TakeShard(const std::string& v, StudyRequest& options, std::string& error);    // K/N
// The flags: the value is not read.
bool TakeWithInputs(const std::string&, StudyRequest& options, std::string&);
bool TakeDetail(const std::string&, StudyRequest& options, std::string&);
bool TakeNotes(const std::string&, StudyRequest& options, std::string&);
bool TakeDefaults(const std::string&, StudyRequest& options, std::string&);

// The taker of a factor option (a row of design/factor_options.h, "--life-hours"); nullptr for
// another name.
StudyValueTaker FactorOptionTaker(const std::string& option);

// The taker of a method option (a row of design/method_options.h, "--pinion-j"); nullptr for
// another name.
StudyValueTaker MethodOptionTaker(const std::string& option);

// A name that is one of the rows' result columns (center_distance, Kv, gear_pitting_hp, ...).
bool IsResultColumn(const std::string& name);

}  // namespace mesher
