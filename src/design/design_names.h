// The names a design file takes: for each its table, the kind of value, its unit in US and SI
// terms, the methods that read it, the values every method accepts and what it means. The
// reader, its messages and the manual's list all come from this one table.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/field_table.h"
#include "rating/method.h"

namespace mesher {

// The rating methods a design file names: those of the method interface, by their names there.
using DesignMethod = MethodId;
inline constexpr int kDesignMethodCount = kMethodCount;
std::string_view DesignMethodName(DesignMethod method);  // "agma218", "agma2001", "iso6336"
std::optional<DesignMethod> DesignMethodFromName(std::string_view name);

// The methods that read a name, as bits.
inline constexpr unsigned char kReadBy218 = 1;
inline constexpr unsigned char kReadBy2001 = 2;
inline constexpr unsigned char kReadByIso = 4;
inline constexpr unsigned char kReadByAll = kReadBy218 | kReadBy2001 | kReadByIso;
inline constexpr unsigned char MethodBit(DesignMethod m) { return static_cast<unsigned char>(1u << static_cast<unsigned>(m)); }

// The tables of a design file. A member's names stand in [pinion] and in [gear] alike.
enum class DesignTable : unsigned char {
  kTop, kPair, kPinionShaft, kMember, kRack, kLoad, kLubricant, kFactors, kEditions,
};
// The table's dotted name: "" for the top level, "pair", "pair.pinion_shaft", "member" for the
// members' names, "rack", ...
std::string_view DesignTableName(DesignTable table);

enum class DesignValue : unsigned char {
  kNumber,       // an integer or a float
  kWhole,        // a whole number (an integer, or a float without a fraction)
  kFlag,         // true or false, or the record's 0 or 1
  kBool,         // true or false
  kWord,         // one of the name's words
  kWordOrWhole,  // one of the name's words, or the record's whole number
};

// What a number is measured in. A unit of one system only (the pitch) is refused in the other.
enum class DesignUnit : unsigned char {
  kNone, kDegree, kRpm, kHour, kCycle, kHardnessHv, kHardnessHb, kHardnessHrc, kHardnessHr15n, kViscosity,
  kLength,          // in | mm
  kStress,          // psi | MPa
  kPower,           // hp | kW
  kTorque,          // lb in | N m
  kMicro,           // microinch | um (roughness, deviations, reliefs)
  kTemperature,     // deg F | deg C
  kDensity,         // lb/in3 | kg/m3
  kRootStress,      // sqrt(psi) | sqrt(MPa)
  kDiametralPitch,  // 1/in, under us only
  kModule,          // mm, under si only
};
// The unit's text under us and under si; nullptr where the unit has no place in that system.
const char* UsUnitText(DesignUnit unit);
const char* SiUnitText(DesignUnit unit);

struct DesignName {
  DesignTable table;
  const char* key;
  DesignValue value;
  DesignUnit unit;
  unsigned char readers;  // kReadBy218 | ...
  AcceptedRange range;    // what every reader accepts of the number as written (kNone ends: any)
  const char* words;      // the words a word takes, "|" between them; "" for a number
  const char* meaning;
  bool pinion_only;       // a member's name that only [pinion] takes
};

// Every name, in the order of the manual.
std::span<const DesignName> DesignNames();
const DesignName* FindDesignName(DesignTable table, std::string_view key);
// Whether `word` is one of the name's words.
bool TakesWord(const DesignName& name, std::string_view word);
// The words as a reader lists them: "us or si", "ML, MQ or ME".
std::string WordsText(const DesignName& name);

// The Levenshtein distance of two names.
std::size_t EditDistance(std::string_view a, std::string_view b);
// The name of `table` nearest to `key`, when near enough to be a slip of the keys (at most 2
// edits, or a quarter of the key's length); nullptr otherwise.
const DesignName* NearestDesignName(DesignTable table, std::string_view key);

}  // namespace mesher
