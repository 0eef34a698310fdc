#include "design/duty_rows.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "design/units.h"
#include "model/numtext.h"

namespace mesher {

namespace {

// A number in `width` columns to `digits` significant digits, "-" without a value, "inf" for
// an infinite one.
std::string Cell(float v, int width, int digits = 4) {
  char buf[48];
  if (std::isnan(v)) std::snprintf(buf, sizeof buf, "%*s", width, "-");
  else if (std::isinf(v)) std::snprintf(buf, sizeof buf, "%*s", width, "inf");
  else std::snprintf(buf, sizeof buf, "%*.*g", width, digits, static_cast<double>(v));
  return buf;
}

std::string Count(int n, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*d", width, n);
  return buf;
}

}  // namespace

const char* DutyNoteText(DutyNote note) {
  switch (note) {
    case DutyNote::kDamage:
      return "";
    case DutyNote::kNoDamage:
      return "every bin past the curve's end";
    case DutyNote::kStatic:
      return "a bin above the curve's flat top";
    case DutyNote::kFactorGiven:
      return "life factor given directly";
    case DutyNote::kNoCurve:
      return "no curve for the material";
    case DutyNote::kNoJ:
      return "no J";
    case DutyNote::kNoRating:
      return "a bin has no rating";
  }
  return "";
}

std::string DutyVerdict(const DutyResult& duty, double service_factor) {
  const std::string sf = ShortestText(static_cast<float>(service_factor));
  if (!duty.governing_known) {
    for (const ModeInfo& mode : kModes) {
      const DutyModeResult& r = duty.modes[static_cast<int>(mode.mode)];
      if (std::isnan(r.load_sf)) {
        std::string text = std::string("Does not carry the duty x SF ") + sf + ": " + mode.name + " has no duty (" +
                           DutyNoteText(r.note) + ").";
        return text;
      }
    }
  }
  const DutyModeResult& g = duty.modes[static_cast<int>(duty.governing)];
  char line[160];
  std::snprintf(line, sizeof line, "%s governs: spectrum SF %.3f on load, %s the duty x SF %s.",
                ModeName(duty.governing), static_cast<double>(g.load_sf), duty.carried ? "carries" : "does not carry",
                sf.c_str());
  std::string text = line;
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::vector<std::string> DutyRows(const DutyRun& duty, double service_factor, bool si) {
  const DutyResult& d = duty.result;
  // A set without a rating (no speed above 0) has no bins placed at it.
  if (duty.bins.empty())
    return {"Duty cycle: no bin rated, as the set has no rating.",
            "Does not carry the duty x SF " + ShortestText(static_cast<float>(service_factor)) + ": the set has no rating."};
  std::vector<std::string> rows;
  char line[200];
  std::snprintf(line, sizeof line, "Duty cycle: %zu bins, %s h, %s pinion cycles", duty.bins.size(),
                Cell(d.hours, 0, 6).c_str(), Cell(d.pinion_cycles, 0, 4).c_str());
  rows.emplace_back(line);
  std::snprintf(line, sizeof line, "%-15s%10s%12s%10s%10s%11s%9s", "", "damage", "life, hours", "SF stress",
                "SF load", si ? "equiv. kW" : "equiv. hp", "past end");
  rows.emplace_back(line);
  for (const ModeInfo& mode : kModes) {
    const DutyModeResult& r = d.modes[static_cast<int>(mode.mode)];
    const bool on_curve = r.note == DutyNote::kDamage || r.note == DutyNote::kNoDamage || r.note == DutyNote::kStatic;
    const float power = si ? SiSingle(Unit::kHorsepower, static_cast<double>(r.equivalent_power)) : r.equivalent_power;
    std::snprintf(line, sizeof line, "%-15s%s%s%s%s%s%s", mode.title, Cell(r.damage, 10).c_str(),
                  Cell(r.life_hours, 12).c_str(), Cell(r.stress_sf, 10).c_str(), Cell(r.load_sf, 10).c_str(),
                  Cell(power, 11).c_str(), on_curve ? Count(r.bins_past_curve_end, 9).c_str() : Cell(std::numeric_limits<float>::quiet_NaN(), 9).c_str());
    rows.emplace_back(line);
  }
  // Why a mode shows no damage, or infinite damage.
  for (const ModeInfo& mode : kModes) {
    const DutyNote note = d.modes[static_cast<int>(mode.mode)].note;
    if (note != DutyNote::kDamage) rows.push_back(std::string(mode.title) + ": " + DutyNoteText(note));
  }
  rows.push_back(DutyVerdict(d, service_factor));
  return rows;
}

}  // namespace mesher
