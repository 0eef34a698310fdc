#include "cli/load_check.h"

#include <charconv>
#include <cstdio>

namespace mesher {

namespace {

const char* const kModeNames[kModeCount] = {"gear pitting", "pinion pitting", "gear bending", "pinion bending"};
const char* const kFactorColumns[kModeCount] = {"gear_pitting_sf", "pinion_pitting_sf", "gear_bending_sf",
                                                "pinion_bending_sf"};

void AppendFloat(std::string& out, float v) {
  char buf[32];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec == std::errc()) out.append(buf, ptr);
}

std::string FloatText(float v) {
  std::string s;
  AppendFloat(s, v);
  return s;
}

}  // namespace

const char* ModeName(RatingMode mode) { return kModeNames[static_cast<int>(mode)]; }

LoadCheck CheckLoad(const RatingResult& r, double power, double service_factor) {
  LoadCheck c;
  if (r.status != RatingStatus::kRated) return c;
  c.rated = true;
  const float values[kModeCount] = {r.gear_pitting_hp, r.pinion_pitting_hp, r.gear_bending_hp, r.pinion_bending_hp};
  const bool known[kModeCount] = {true, true, r.gear_j_found, r.pinion_j_found};
  const float required = static_cast<float>(service_factor);
  c.all_known = true;
  c.carries = true;
  for (int m = 0; m < kModeCount; ++m) {
    c.allowable[m] = values[m];
    c.known[m] = known[m];
    c.factor[m] = static_cast<float>(static_cast<double>(values[m]) / power);
    if (!known[m]) {
      c.all_known = false;
      c.carries = false;
      continue;
    }
    if (!(c.factor[m] >= required)) c.carries = false;
  }
  if (c.all_known) {
    int least = 0;
    for (int m = 1; m < kModeCount; ++m)
      if (values[m] < values[least]) least = m;
    c.governing = static_cast<RatingMode>(least);
    c.rated_hp = values[least];
  }
  return c;
}

std::string LoadHeader(OutputFormat format) {
  if (format != OutputFormat::kCsv) return "";
  std::string h = ",power,service_factor,rated_hp,governing";
  for (const char* name : kFactorColumns) h += std::string(",") + name;
  return h + ",carries";
}

void AppendLoadCells(std::string& out, OutputFormat format, const RateOptions& options, const RatingResult& r) {
  if (!options.power_given) return;
  const LoadCheck c = CheckLoad(r, options.power, options.service_factor);
  const bool json = format == OutputFormat::kJson;
  // A cell: the csv comma, or the json key; an unknown value is empty or null.
  auto key = [&](const char* name) {
    if (json) {
      out += ", \"";
      out += name;
      out += "\": ";
    } else {
      out += ',';
    }
  };
  auto none = [&] {
    if (json) out += "null";
  };
  key("power");
  AppendFloat(out, static_cast<float>(options.power));
  key("service_factor");
  AppendFloat(out, static_cast<float>(options.service_factor));
  key("rated_hp");
  if (c.rated && c.all_known) AppendFloat(out, c.rated_hp);
  else none();
  key("governing");
  if (c.rated && c.all_known) {
    if (json) out += '"';
    out += ModeName(c.governing);
    if (json) out += '"';
  } else {
    none();
  }
  for (int m = 0; m < kModeCount; ++m) {
    key(kFactorColumns[m]);
    if (c.rated && c.known[m]) AppendFloat(out, c.factor[m]);
    else none();
  }
  key("carries");
  out += c.carries ? "true" : "false";
}

std::string LoadLine(const RateOptions& options, const RatingResult& r) {
  const LoadCheck c = CheckLoad(r, options.power, options.service_factor);
  const std::string load = FloatText(static_cast<float>(options.power)) + " hp x SF " +
                           FloatText(static_cast<float>(options.service_factor));
  if (!c.rated) return "Does not carry " + load + ": the set has no rating.";
  if (!c.all_known) {
    const char* member = !c.known[static_cast<int>(RatingMode::kGearBending)] ? "gear" : "pinion";
    return "Does not carry " + load + ": no J found for the " + member + ".";
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s governs: rated %.2f hp, SF %.3f: %s %s.",
                ModeName(c.governing), static_cast<double>(c.rated_hp),
                static_cast<double>(c.factor[static_cast<int>(c.governing)]),
                c.carries ? "carries" : "does not carry", load.c_str());
  std::string text = line;
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace mesher
