#include "study/detail_columns.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "design/units.h"
#include "model/numtext.h"

namespace mesher {

namespace {

// One working value of a member: its name, and its value from the member's search, in inches
// (or mm) when `inches`. `section`: a value of the critical section, which a search that found none
// does not have.
struct DetailColumn {
  const char* name;
  float (*value)(const BendingDetail&);
  bool section;
  bool inches;
};

const DetailColumn kMemberColumns[] = {
    {"load_radius", [](const BendingDetail& d) { return d.rL; }, false, false},
    {"load_angle", [](const BendingDetail& d) { return d.phi_L; }, false, false},
    {"critical_thickness", [](const BendingDetail& d) { return d.sF; }, true, false},
    {"lewis_height", [](const BendingDetail& d) { return d.hF; }, true, false},
    {"fillet_radius", [](const BendingDetail& d) { return d.rhoF; }, true, false},
    {"theta", [](const BendingDetail& d) { return d.theta; }, false, false},
    {"passes", [](const BendingDetail& d) { return static_cast<float>(d.passes); }, false, false},
    {"stress_correction", [](const BendingDetail& d) { return d.Kf; }, true, false},
    {"form_factor", [](const BendingDetail& d) { return d.Y; }, true, false},
    {"virtual_teeth", [](const BendingDetail& d) { return d.Nn; }, false, false},
    {"load_radius_in", [](const BendingDetail& d) { return d.rL; }, false, true},
    {"critical_thickness_in", [](const BendingDetail& d) { return d.sF; }, true, true},
    {"lewis_height_in", [](const BendingDetail& d) { return d.hF; }, true, true},
    {"fillet_radius_in", [](const BendingDetail& d) { return d.rhoF; }, true, true},
};
constexpr std::size_t kPerMember = std::size(kMemberColumns);
static_assert(2 * kPerMember == kDetailColumnCount);

double MemberValue(const DetailColumn& c, const BendingDetail& d, float Pn, bool si) {
  if (c.section && !d.converged) return std::numeric_limits<double>::quiet_NaN();
  const float v = c.value(d);
  return static_cast<double>(c.inches ? PitchLength(v, Pn, si) : v);
}

// A column's name, its "_in" as "_mm" under `si`.
std::string ColumnName(const DetailColumn& c, bool si) {
  return si && c.inches ? SiName(c.name, Unit::kInch) : std::string(c.name);
}

}  // namespace

const std::array<std::string, kDetailColumnCount>& DetailColumnNames(bool si) {
  static const auto names_in = [](bool in_si) {
    std::array<std::string, kDetailColumnCount> n;
    for (std::size_t k = 0; k < kPerMember; ++k) {
      n[k] = "gear_" + ColumnName(kMemberColumns[k], in_si);
      n[kPerMember + k] = "pinion_" + ColumnName(kMemberColumns[k], in_si);
    }
    return n;
  };
  static const std::array<std::string, kDetailColumnCount> us = names_in(false), metric = names_in(true);
  return si ? metric : us;
}

std::array<double, kDetailColumnCount> DetailValues(const MemberDetails& d, bool si) {
  std::array<double, kDetailColumnCount> values{};
  for (std::size_t k = 0; k < kPerMember; ++k) {
    values[k] = MemberValue(kMemberColumns[k], d.gear, d.normal_diametral_pitch, si);
    values[kPerMember + k] = MemberValue(kMemberColumns[k], d.pinion, d.normal_diametral_pitch, si);
  }
  return values;
}

std::string DetailText(const MemberDetails& d, bool si) {
  const std::array<double, kDetailColumnCount> values = DetailValues(d, si);
  auto cell = [](double v) { return std::isfinite(v) ? ShortestText(static_cast<float>(v)) : std::string("-"); };
  char line[96];
  std::snprintf(line, sizeof line, "%-28s%16s%16s\n", si ? "J WORKING VALUES (x Pn; mm)" : "J WORKING VALUES (x Pn; in)",
                "GEAR", "PINION");
  std::string text = line;
  for (std::size_t k = 0; k < kPerMember; ++k) {
    std::snprintf(line, sizeof line, "%-28s%16s%16s\n", ColumnName(kMemberColumns[k], si).c_str(),
                  cell(values[k]).c_str(), cell(values[kPerMember + k]).c_str());
    text += line;
  }
  return text;
}

}  // namespace mesher
