#include "design/row_columns.h"

#include "design/duty_columns.h"

#include "design/factor_options.h"
#include "rating/agma2001/method.h"

namespace mesher {

namespace {

// The units of the rating's columns that have one; the others are factors and counts.
struct ResultUnit {
  const char* name;
  Unit unit;
};
constexpr ResultUnit kResultUnits[] = {
    {"pinion_diameter", Unit::kInch},
    {"gear_diameter", Unit::kInch},
    {"center_distance", Unit::kInch},
    {"pitch_line_velocity", Unit::kFeetPerMinute},
    {"max_pitch_line_velocity", Unit::kFeetPerMinute},
    {"Cp", Unit::kRootPsi},
    {"gear_pitting_hp", Unit::kHorsepower},
    {"pinion_pitting_hp", Unit::kHorsepower},
    {"gear_bending_hp", Unit::kHorsepower},
    {"pinion_bending_hp", Unit::kHorsepower},
};

Unit ResultUnitOf(const char* name) {
  for (const ResultUnit& u : kResultUnits)
    if (std::string_view(name) == u.name) return u.unit;
  return Unit::kNone;
}

// The load's cells: what was asked, the rated power and its mode, each mode's factor, whether
// the set carries the load.
enum LoadCell : std::uint16_t { kPower, kServiceFactor, kRated, kGoverning, kModeFactor, kCarries = kModeFactor + kModeCount };
struct LoadCellSpec {
  const char* name;
  Unit unit;
  CellKind kind;
};
constexpr LoadCellSpec kLoadCells[] = {
    {"power", Unit::kHorsepower, CellKind::kSingle},      {"service_factor", Unit::kNone, CellKind::kSingle},
    {"rated_hp", Unit::kHorsepower, CellKind::kSingle},   {"governing", Unit::kNone, CellKind::kText},
    {"gear_pitting_sf", Unit::kNone, CellKind::kSingle},  {"pinion_pitting_sf", Unit::kNone, CellKind::kSingle},
    {"gear_bending_sf", Unit::kNone, CellKind::kSingle},  {"pinion_bending_sf", Unit::kNone, CellKind::kSingle},
    {"carries", Unit::kNone, CellKind::kFlag},
};
static_assert(std::size(kLoadCells) == kCarries + 1);

std::uint16_t At(std::size_t k) { return static_cast<std::uint16_t>(k); }

std::vector<ColumnSpec> MakeTable() {
  std::vector<ColumnSpec> t;
  const std::span<const ResultColumn> results = ResultColumns();
  for (std::size_t k = 0; k < results.size(); ++k) {
    t.push_back({results[k].name, ResultUnitOf(results[k].name), CellKind::kSingle, ColumnSource::kResult, At(k),
                 ColumnGroup::kAlways});
    if (results[k].limit_follows)
      t.push_back({kOverVelocityColumn, Unit::kNone, CellKind::kFlag, ColumnSource::kOverVelocity, 0,
                   ColumnGroup::kAlways});
  }
  t.push_back({"problem", Unit::kNone, CellKind::kText, ColumnSource::kProblem, 0, ColumnGroup::kAlways});
  t.push_back({"notes", Unit::kNone, CellKind::kText, ColumnSource::kNotes, 0, ColumnGroup::kNotes});
  for (std::size_t k = 0; k < FactorColumns().size(); ++k)
    t.push_back({FactorColumns()[k].name, FactorColumns()[k].unit, CellKind::kSingle, ColumnSource::kFactor, At(k),
                 ColumnGroup::kFactors});
  for (std::size_t k = 0; k < std::size(kLoadCells); ++k)
    t.push_back({kLoadCells[k].name, kLoadCells[k].unit, kLoadCells[k].kind, ColumnSource::kLoad, At(k),
                 ColumnGroup::kLoad});
  for (std::size_t k = 0; k < LoadColumns().size(); ++k)
    t.push_back({LoadColumns()[k].name, LoadColumns()[k].unit, CellKind::kSingle, ColumnSource::kAtLoad, At(k),
                 ColumnGroup::kLoad});
  for (std::size_t k = 0; k < kFields.size(); ++k)
    t.push_back({kFields[k].name, FieldUnit(kFields[k].name), CellKind::kSingle, ColumnSource::kField, At(k),
                 ColumnGroup::kInputs});
  const std::span<const FactorOptionSpec> options = FactorOptionTable();
  for (const FactorOptionSpec* o : FactorOptionsByColumn())
    t.push_back({o->keyword, o->unit, o->choice ? CellKind::kText : CellKind::kSingle, ColumnSource::kFactorOption,
                 At(static_cast<std::size_t>(o - options.data())), ColumnGroup::kInputs});
  for (std::size_t k = 0; k < ContactRatioColumns().size(); ++k)
    t.push_back({ContactRatioColumns()[k].name, ContactRatioColumns()[k].unit, CellKind::kSingle,
                 ColumnSource::kContactRatio, At(k), ColumnGroup::kInputsNoLoad});
  return t;
}

// The units of AGMA 2001's columns that have one (their US unit, which names them under SI);
// the others are factors, counts and safety factors.
constexpr ResultUnit kAgma2001Units[] = {
    {"pinion_diameter", Unit::kInch},
    {"gear_diameter", Unit::kInch},
    {"center_distance", Unit::kInch},
    {"pitch_line_velocity", Unit::kFeetPerMinute},
    {"max_pitch_line_velocity", Unit::kFeetPerMinute},
    {"Cp", Unit::kRootPsi},
    {"gear_contact_stress", Unit::kPsi},
    {"pinion_contact_stress", Unit::kPsi},
    {"gear_bending_stress", Unit::kPsi},
    {"pinion_bending_stress", Unit::kPsi},
    {"gear_pitting_hp", Unit::kHorsepower},
    {"pinion_pitting_hp", Unit::kHorsepower},
    {"gear_bending_hp", Unit::kHorsepower},
    {"pinion_bending_hp", Unit::kHorsepower},
};

Unit Agma2001UnitOf(const char* name) {
  for (const ResultUnit& u : kAgma2001Units)
    if (std::string_view(name) == u.name) return u.unit;
  return Unit::kNone;
}

std::span<const MethodColumn> Agma2001Columns() {
  static const Agma2001Method method;
  return method.Columns();
}

std::vector<ColumnSpec> MakeMethodTable(const std::vector<ColumnSpec>& table) {
  std::vector<ColumnSpec> t;
  const std::span<const MethodColumn> columns = Agma2001Columns();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    t.push_back({columns[k].name, Agma2001UnitOf(columns[k].name), CellKind::kSingle, ColumnSource::kMethod, At(k),
                 ColumnGroup::kAlways});
    if (columns[k].limit_follows)
      t.push_back({kOverVelocityColumn, Unit::kNone, CellKind::kFlag, ColumnSource::kOverVelocity, 0,
                   ColumnGroup::kAlways});
  }
  // The problem, the load's cells and the inputs as 218.01's rows have them; its factor, at-load
  // and contact ratio columns are 218.01's own.
  for (const ColumnSpec& c : table)
    if (c.source == ColumnSource::kProblem || c.source == ColumnSource::kLoad || c.source == ColumnSource::kField ||
        c.source == ColumnSource::kFactorOption)
      t.push_back(c);
  return t;
}

const std::vector<ColumnSpec>& Table() {
  static const std::vector<ColumnSpec> table = MakeTable();
  return table;
}

const std::vector<ColumnSpec>& Agma2001Table() {
  static const std::vector<ColumnSpec> table = MakeMethodTable(Table());
  return table;
}

bool IsOutput(const ColumnSpec& c) { return c.group != ColumnGroup::kInputs && c.group != ColumnGroup::kInputsNoLoad; }

bool InRow(const ColumnSpec& c, const RowChoice& choice) {
  switch (c.group) {
    case ColumnGroup::kAlways:
      return true;
    case ColumnGroup::kNotes:
      return choice.notes;
    case ColumnGroup::kFactors:
      return choice.factors;
    case ColumnGroup::kLoad:
      return choice.load;
    case ColumnGroup::kInputs:
      break;
    case ColumnGroup::kInputsNoLoad:
      return choice.inputs && !choice.load;
  }
  if (!choice.inputs) return false;
  if (c.source != ColumnSource::kField) return true;
  // A field already in the row, as a lead column or as one of the rating's own (the diameters as
  // rated, snapped to whole tooth numbers), is not repeated.
  const FieldInfo* f = &kFields[c.at];
  for (const FieldInfo* lead : choice.lead_fields)
    if (lead == f) return false;
  return OutputColumnNamed(f->name) == nullptr;
}

}  // namespace

std::span<const ColumnSpec> ColumnTable() { return Table(); }

std::span<const ColumnSpec> MethodColumnTable(MethodId method) {
  if (method == MethodId::kAgma2001) return Agma2001Table();
  return {};
}

std::span<const MethodColumn> MethodColumns(MethodId method) {
  if (method == MethodId::kAgma2001) return Agma2001Columns();
  return {};
}

const ColumnSpec* OutputColumnNamed(const std::string& us_name) {
  for (const ColumnSpec& c : Table())
    if (IsOutput(c) && us_name == c.name) return &c;
  return nullptr;
}

std::string ColumnNameIn(const ColumnSpec& entry, bool si) { return si ? SiName(entry.name, entry.unit) : entry.name; }

std::string ColumnNameIn(const char* us_name, bool si) {
  const ColumnSpec* c = OutputColumnNamed(us_name);
  return c ? ColumnNameIn(*c, si) : us_name;
}

RowLayout RowLayoutOf(const RowChoice& choice) {
  RowLayout layout;
  layout.load = choice.load;
  layout.method = choice.method;
  auto add = [&](std::string name, CellKind kind, ColumnSource source, std::size_t at) {
    layout.columns.push_back({std::move(name), Unit::kNone, kind, source, At(at), nullptr, nullptr});
  };
  if (choice.sharded) add("index", CellKind::kIndex, ColumnSource::kIndex, 0);
  if (choice.file) add("file", CellKind::kText, ColumnSource::kFile, 0);
  for (std::size_t k = 0; k < choice.lead.size(); ++k) add(choice.lead[k], CellKind::kSingle, ColumnSource::kLead, k);
  const bool by_method = choice.method != MethodId::kAgma218;
  const std::span<const ColumnSpec> table = by_method ? MethodColumnTable(choice.method) : ColumnTable();
  for (const ColumnSpec& c : table) {
    if (!InRow(c, choice)) continue;
    // A method's values, its load cells among them, are in its own units already.
    const bool convert = choice.si && !(by_method && (c.source == ColumnSource::kMethod || c.source == ColumnSource::kLoad));
    layout.columns.push_back({ColumnNameIn(c, choice.si), convert ? c.unit : Unit::kNone, c.kind, c.source, c.at, &c,
                              c.source == ColumnSource::kResult ? &ResultColumns()[c.at] : nullptr});
  }
  for (std::size_t k = 0; k < choice.detail.size(); ++k)
    add(choice.detail[k], CellKind::kSingle, ColumnSource::kDetail, k);
  if (choice.duty) {
    const auto& duty = DutyColumns(choice.si);
    for (std::size_t k = 0; k < duty.size(); ++k)
      add(duty[k].name,
          duty[k].kind == DutyCellKind::kNumber ? CellKind::kSingle
          : duty[k].kind == DutyCellKind::kFlag ? CellKind::kFlag
                                                : CellKind::kText,
          ColumnSource::kDuty, k);
  }
  return layout;
}

CellNumber NumberOf(const RowColumn& c, const RowValues& v) {
  double us = 0.0;
  bool has_value = true;
  switch (c.source) {
    case ColumnSource::kResult:
      return ResultNumber(c, v.rating);
    case ColumnSource::kFactor:
      us = static_cast<double>(FactorColumns()[c.at].value(v.design));
      break;
    case ColumnSource::kLoad: {
      const LoadCells& load = *v.load;
      if (c.at == kPower) {
        us = load.power;
      } else if (c.at == kServiceFactor) {
        us = load.service_factor;
      } else if (c.at == kRated) {
        us = static_cast<double>(load.rated_hp.value_or(0.0f));
        has_value = load.rated_hp.has_value();
      } else {
        const std::optional<float>& f = load.factor[c.at - kModeFactor];
        us = static_cast<double>(f.value_or(0.0f));
        has_value = f.has_value();
      }
      break;
    }
    case ColumnSource::kAtLoad:
      // The load's own quantities are rounded once in the unit asked for.
      return {static_cast<double>(ColumnValue(LoadColumns()[c.at], v.design, v.si)), true};
    case ColumnSource::kField: {
      const FieldInfo& f = kFields[c.at];
      us = f.single ? static_cast<double>(v.set.*f.single) : static_cast<double>(v.set.*f.integer);
      break;
    }
    case ColumnSource::kFactorOption: {
      const std::optional<double>& o = v.factors.*FactorOptionTable()[c.at].value;
      us = o.value_or(0.0);
      has_value = o.has_value();
      break;
    }
    case ColumnSource::kContactRatio:
      us = static_cast<double>(ContactRatioColumns()[c.at].value(v.design));
      break;
    case ColumnSource::kMethod: {
      // AGMA 2001-D04 is the one method with columns of its own in a row.
      const MethodColumn& m = MethodColumns(MethodId::kAgma2001)[c.at];
      return {m.value(*v.method), m.has_value(*v.method)};
    }
    default:
      return {0.0, false};
  }
  return {c.si_unit == Unit::kNone ? us : SiFromUs(c.si_unit, us), has_value};
}

bool FlagOf(const RowColumn& c, const RowValues& v) {
  if (c.source == ColumnSource::kOverVelocity)
    return v.method != nullptr ? v.method->over_velocity_limit : v.rating.over_velocity_limit;
  return c.source == ColumnSource::kLoad && v.load->carries;
}

const char* TextOf(const RowColumn& c, const RowValues& v) {
  if (c.source == ColumnSource::kLoad) return v.load->governing;
  if (c.source == ColumnSource::kFactorOption) return ChoiceWord(FactorOptionTable()[c.at], v.factors);
  return nullptr;
}

}  // namespace mesher
