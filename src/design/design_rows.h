// What a designer's options add to a row of mesher-rate: the columns of the factors and of the
// load, each with its unit and where its value lies (the table of a row's columns,
// design/row_columns.h, gives them their place in the row), and the text format's rows for them.
// No formatting of numbers for csv or json here: a column gives a single (not a number for an
// empty cell).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "design/at_load.h"
#include "design/factors.h"
#include "design/units.h"

namespace mesher {

// Everything the columns read for one rated point.
struct DesignValues {
  AppliedFactors factors;
  LoadStresses load;
  ContactRatios ratios;
};

// The values of the added columns for a set rated as `engine` (the rating without the factors);
// the load's values only when `power_given`.
DesignValues DesignValuesOf(const GearSetDescription& g, const RatingResult& engine, const FactorOptions& options,
                            bool power_given, double power, double service_factor);

struct DesignColumn {
  const char* name;  // the US name; SiName(name, unit) under SI
  Unit unit;
  float (*value)(const DesignValues&);  // in US units
};

// Ka, Cs, Cf, KT, KR, CR, pinion_cycles, gear_cycles, gear_CL, pinion_CL, gear_KL, pinion_KL.
const std::vector<DesignColumn>& FactorColumns();
// tangential_load, pinion_torque, contact_stress, the bending stresses, the four allowables, the
// four stress safety factors, the four lives in hours, the transverse and face contact ratios.
const std::vector<DesignColumn>& LoadColumns();
// The two contact ratios alone (the last two load columns).
const std::vector<DesignColumn>& ContactRatioColumns();

// The value of a column in the unit asked for, rounded once.
float ColumnValue(const DesignColumn& column, const DesignValues& values, bool si);
std::string ColumnName(const DesignColumn& column, bool si);

// The report's last row with the factors' values in place of "=1", at most 80 columns: the
// factors that are the same in pitting and bending once (Ca = Ka, Cs = Ks, CT = KT, and CR = KR
// when it is), the life factors as gear/pinion.
std::string FactorsRow(const AppliedFactors& f);

// Why a mode's life has no hours (or 0), for the text report; "" for a life in hours.
const char* LifeNoteText(LifeNote note);

// The text report's rows of a set at its load, each at most 80 columns: the tangential load
// and the torque, the stresses with their allowables and safety factors by mode, each mode's life, and
// the contact ratios; in SI units when `si`.
std::vector<std::string> LoadRows(const DesignValues& values, bool si);

}  // namespace mesher
