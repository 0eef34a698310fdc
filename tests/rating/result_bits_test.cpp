// Every quantity a rating works out, bit for bit, for a table of gear sets that takes each
// branch of the formulas. Rewriting a formula must keep the operand order of every single-
// precision step: a product taken as a * (b / c) instead of a * b / c moves the last bit of
// some result, which the tolerances of the other tests cannot see. The expected bits are kept
// in tests/golden/rating_bits.txt; MESHER_UPDATE_GOLDEN=1 rewrites it (read the diff first: a
// result bit that moves needs a reason).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "rating/quantities.h"
#include "rating/rating.h"
#include "model/record.h"
#include "model/tables.h"
#include "design/refusal_text.h"

namespace mesher {
namespace {

struct BitsCase {
  const char* name;
  std::function<void(GearSetDescription&)> change;  // applied to the defaults
};

const BitsCase kCases[] = {
    {"defaults, spur 24 and 60 teeth", [](GearSetDescription&) {}},
    {"helical 20 degrees, face contact ratio above 1",
     [](GearSetDescription& g) {
       g.helix_angle = 20.0f; g.pinion_diameter = 2.0f; g.gear_diameter = 5.0f; g.face_width = 1.0f;
     }},
    {"helical 20 degrees, face contact ratio below 1",
     [](GearSetDescription& g) {
       g.helix_angle = 20.0f; g.pinion_diameter = 2.0f; g.gear_diameter = 5.0f; g.face_width = 0.5f;
     }},
    {"helical 45 degrees, wide face",
     [](GearSetDescription& g) { g.helix_angle = 45.0f; g.face_width = 6.0f; }},
    {"face width 1", [](GearSetDescription& g) { g.face_width = 1.0f; }},
    {"face width 17", [](GearSetDescription& g) { g.face_width = 17.0f; }},
    {"face width 18, large pinion",
     [](GearSetDescription& g) {
       g.face_width = 18.0f; g.pinion_diameter = 20.0f; g.gear_diameter = 50.0f;
     }},
    {"equal Brinell hardness",
     [](GearSetDescription& g) { g.pinion_brinell = 245.0f; g.gear_brinell = 245.0f; }},
    {"Brinell ratio 2",
     [](GearSetDescription& g) { g.pinion_brinell = 360.0f; g.gear_brinell = 180.0f; }},
    {"surface-hardened pinion",
     [](GearSetDescription& g) { g.pinion_hardness_kind = 2.0f; g.pinion_surface_finish = 32.0f; }},
    {"no hardness ratio, other materials",
     [](GearSetDescription& g) {
       g.pinion_hardness_kind = 3.0f; g.gear_material = 5.0f; g.pinion_material = 6.0f;
     }},
    {"pressure angle 14.5", [](GearSetDescription& g) { g.normal_pressure_angle = 14.5f; }},
    {"pressure angle 27.5, helical 10",
     [](GearSetDescription& g) { g.normal_pressure_angle = 27.5f; g.helix_angle = 10.0f; }},
    {"no backlash, sharp hob tip",
     [](GearSetDescription& g) {
       g.pinion_backlash_factor = 0.0f; g.gear_hob_tip_radius_factor = 0.0f;
     }},
    {"protuberance, long addenda",
     [](GearSetDescription& g) {
       g.pinion_protuberance_factor = 0.2f; g.gear_protuberance_factor = 0.35f;
       g.pinion_addendum_factor = 1.3f; g.gear_addendum_factor = 0.7f;
     }},
    {"quality 5, open gearing, crowned",
     [](GearSetDescription& g) {
       g.quality_number = 5.0f; g.gearset_type = 1; g.crowned_flag = 1.0f;
     }},
    {"quality 11, extra precision, lapped, pinion mounting 2",
     [](GearSetDescription& g) {
       g.quality_number = 11.0f; g.gearset_type = 4; g.lapped_flag = 1.0f; g.pinion_mounting = 2;
     }},
};

void Put(std::string& out, const char* name, float value) {
  char line[96];
  std::snprintf(line, sizeof line, "  %-22s %-16a %.9g\n", name, static_cast<double>(value),
                static_cast<double>(value));
  out += line;
}

std::string BitsOf(const BitsCase& c) {
  GearSetDescription g;
  SetDefaults(g);
  c.change(g);
  const RatingResult r = RateFresh(g, FullTables());
  std::string out = std::string("case ") + c.name;
  if (r.status != RatingStatus::kRated) out += ": " + RefusalText(r.refusal);
  out += "\n";
  for (const RatingQuantity& q : RatingQuantities())
    if (q.symbol != nullptr) Put(out, q.symbol, q.In(r));
  return out;
}

TEST(RatingBits, EveryQuantityKeepsItsBits) {
  namespace fs = std::filesystem;
  std::string actual;
  for (const BitsCase& c : kCases) actual += BitsOf(c);

  const std::string path = std::string(MESHER_SOURCE_DIR) + "/tests/golden/rating_bits.txt";
  if (const char* update = std::getenv("MESHER_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "golden file missing: " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return;
  const fs::path actual_path = fs::path(MESHER_GOLDEN_ACTUAL_DIR) / "rating_bits.actual.txt";
  fs::create_directories(actual_path.parent_path());
  std::ofstream(actual_path, std::ios::binary) << actual;
  // The first line that differs names the case above it and the quantity.
  std::istringstream e(expected.str()), a(actual);
  std::string el, al, current_case;
  while (std::getline(e, el) && std::getline(a, al)) {
    if (el.rfind("case ", 0) == 0) current_case = el;
    if (el != al) break;
  }
  ADD_FAILURE() << current_case << "\n  expected: " << el << "\n  actual:   " << al
                << "\n(every line written to " << actual_path.string() << ")";
}

}  // namespace
}  // namespace mesher
