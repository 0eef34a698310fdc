// Rates the built-in default gear set as a fresh start does and prints the gear's allowable
// horsepower for pitting resistance as the shortest text that reads back as the same single;
// then the same with the stress cycle factors of a 50,000-hour life applied, on a second line.
#include <charconv>
#include <cstdio>

#include "design/factors.h"
#include "model/record.h"
#include "model/tables.h"
#include "rating/rating.h"

namespace {

void PrintSingle(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  std::printf("%.*s\n", static_cast<int>(end - text), text);
}

}  // namespace

int main() {
  mesher::GearSetDescription g;
  mesher::SetDefaults(g);
  mesher::RatingResult r = mesher::RateFresh(g, mesher::FullTables());
  PrintSingle(r.gear_pitting_hp);
  mesher::FactorOptions life;
  life.life_hours = 50000.0;
  mesher::ApplyFactors(mesher::FactorsFor(life, g, r), r);
  PrintSingle(r.gear_pitting_hp);
  return 0;
}
