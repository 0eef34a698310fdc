// Rates the built-in default gear set as a fresh start does and prints the gear's allowable
// horsepower for pitting resistance as the shortest text that reads back as the same single.
#include <charconv>
#include <cstdio>

#include "model/record.h"
#include "model/tables.h"
#include "rating/rating.h"

int main() {
  mesher::GearSetDescription g;
  mesher::SetDefaults(g);
  const mesher::RatingResult r = mesher::RateFresh(g, mesher::FullTables());
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, r.gear_pitting_hp).ptr;
  std::printf("%.*s\n", static_cast<int>(end - text), text);
  return 0;
}
