// The design file: a TOML file of named fields with units that describes a gear set for every
// rating method at once. Reading it is pure: the caller reads the text (at most
// kMaxDesignFileBytes) and gets either a complete description or the refusals, each naming the
// field, its line and what is wrong. Nothing is described from half a file: any refusal means
// no description.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_names.h"
#include "design/factors.h"
#include "model/record.h"
#include "rating/agma2001/rating.h"
#include "rating/iso6336/inputs.h"

namespace mesher {

// The longest design file read; the caller reads at most one byte more, to tell a longer one.
inline constexpr std::size_t kMaxDesignFileBytes = 1 << 20;

enum class DesignUnits : unsigned char { kUs, kSi };

// Why a file, or a method's rating of it, is refused.
struct DesignRefusal {
  std::string name;     // the dotted name ("pinion.hardness_hv"), a table's name, or "" for the file
  int line = 0;         // 1-based; 0 where the file has no line for it
  int column = 0;       // 1-based; 0 where none
  std::string message;  // what is wrong and what to give, in the file's units
};
// "design.toml:12:1: pinion.hardness_hv: message", without the parts that are 0 or empty.
std::string DesignRefusalText(const DesignRefusal& refusal, std::string_view source_name);

// A name the file gave, where it stands.
struct DesignGiven {
  std::string name;
  int line = 0;
  int column = 0;
};

// The load and the service factor, in US units as the record's methods take them.
struct DesignLoad {
  // hp: as given, or from the pinion torque by 218.01's own relation Wt = 126000 P / (n d), so
  // that its tangential load is 2 T / d.
  std::optional<double> power;
  std::optional<double> pinion_torque;  // lb in, as given
  double service_factor = 1.0;
  bool service_factor_given = false;
};

struct DesignDescription {
  DesignMethod method = DesignMethod::kAgma218;
  DesignUnits units = DesignUnits::kUs;
  // Every record field, in the record's US units. A field the file neither gives nor derives
  // holds the record's default where no method reads it, and not a number (0 for the two whole
  // number fields) where one does: that method's refusals name it.
  GearSetDescription record{};
  FactorOptions factors;     // AGMA 218.01's design factors (temperature in deg F)
  DesignLoad load;
  agma2001::Inputs agma2001;  // in the file's units: 2001-D04 under us, 2101-D04 under si
  iso6336::Inputs iso6336;    // in the standard's units (mm, MPa, um, N m, kW)
  std::vector<DesignGiven> given;  // every name the file gave, in the file's order
  // The name each record field came from, by its place in kFields ("pinion.teeth" for
  // pinion_diameter), so that a refusal of the record names what the file gave; "" for a field
  // the file neither gave nor derived.
  std::array<std::string, kFieldCount> record_sources;
  // What each method would refuse of the set as described (by DesignMethod): the names it needs
  // that the file lacks, or gives in a form it cannot take. Empty for the file's own method.
  std::array<std::vector<DesignRefusal>, kDesignMethodCount> method_refusals;
  // What the reader chose where the file left it a choice a user should hear of, with the name
  // and line it concerns (a hardness the record cannot hold).
  std::vector<DesignRefusal> notes;

  const std::vector<DesignRefusal>& RefusalsFor(DesignMethod m) const {
    return method_refusals[static_cast<std::size_t>(m)];
  }
  bool Gave(std::string_view name) const;
  // The line of a name the file gave (0 when it gave none), so that a refusal of a method that
  // names the file's inputs ("pinion.hardness_hv") can point at the line.
  int LineOf(std::string_view name) const;
};

struct DesignFileRead {
  std::optional<DesignDescription> description;
  std::vector<DesignRefusal> refusals;  // in the order of the file; empty with a description
};

// Reads the text of a design file; `source_name` names it in toml++'s own messages only.
DesignFileRead ReadDesignFile(std::string_view text, std::string_view source_name);

}  // namespace mesher
