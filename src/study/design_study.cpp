#include "study/design_study.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "design/factor_options.h"
#include "model/files.h"
#include "rating/modes.h"
#include "study/method_point.h"
#include "study/quoted_name.h"

namespace mesher {

bool IsDesignFileName(const std::string& name) {
  constexpr std::string_view kEnd = ".toml";
  return name.size() > kEnd.size() && name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

DesignFileLoad LoadDesignFile(const std::string& path) {
  DesignFileLoad load;
  errno = 0;
  std::FILE* f = OpenRegularFile(path);
  if (f == nullptr) {
    load.unreadable = true;
    load.error = errno;
    load.refusals.push_back(QuotedName(path) + ": unable to read file: " +
                            (errno != 0 ? std::strerror(errno) : "not a regular file"));
    return load;
  }
  // One byte past the longest file the reader takes, so that a longer one is refused whole.
  std::string text(kMaxDesignFileBytes + 1, '\0');
  const std::size_t n = std::fread(text.data(), 1, text.size(), f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    load.unreadable = true;
    load.error = EIO;
    load.refusals.push_back(QuotedName(path) + ": unable to read file: read error");
    return load;
  }
  text.resize(n);
  DesignFileRead read = ReadDesignFile(text, path);
  for (const DesignRefusal& r : read.refusals) load.refusals.push_back(DesignRefusalText(r, path));
  if (read.description) {
    for (const DesignRefusal& r : read.description->notes) load.notes.push_back(DesignRefusalText(r, path));
    load.description = std::move(read.description);
    load.text = std::move(text);
  }
  return load;
}

MethodId DesignMethodOf(const StudyRequest& request, const DesignDescription& d) {
  return request.method_given ? request.method : d.method;
}

std::string AddDesignLoad(const DesignDescription& d, StudyRequest& request) {
  FactorOptions& to = request.factors;
  const FactorOptions& from = d.factors;
  const bool life_given = to.LifeGiven();
  for (const FactorOptionSpec& entry : FactorOptionTable()) {
    if (entry.value != nullptr) {
      const bool life = entry.value == &FactorOptions::life_hours || entry.value == &FactorOptions::cycles;
      if (!(to.*entry.value) && (from.*entry.value) && !(life && life_given)) to.*entry.value = from.*entry.value;
    } else if (entry.choice != nullptr && !(to.*entry.choice->given) && (from.*entry.choice->given)) {
      entry.choice->choose(to, entry.choice->chosen(from));
      to.*entry.choice->given = true;
    }
  }
  if (!request.power_given && !request.duty && request.duty_file.empty() && d.load.power) {
    request.power_given = true;
    request.power = *d.load.power;
  }
  if (!request.service_factor_given && d.load.service_factor_given) {
    request.service_factor = d.load.service_factor;
    request.service_factor_given = true;
  }
  request.agma2001_base = Agma2001InputsIn(d.agma2001, request.si ? agma2001::Units::kMetric : agma2001::Units::kUS);
  return FactorOptionsFault(to, request.si);
}

namespace {

DesignCell Number(const char* name, double value, bool has_value) {
  DesignCell c;
  c.name = name;
  c.number = value;
  c.has_value = has_value && std::isfinite(value);
  return c;
}

}  // namespace

std::vector<DesignCell> IsoRowCells(const DesignRating& rating, const Iso6336Method& method,
                                    const DesignDescription& d) {
  std::vector<DesignCell> cells;
  const bool rated = rating.rated();
  for (const MethodColumn& column : method.Columns())
    cells.push_back(Number(column.name, rated ? column.value(rating.result) : 0.0,
                           rated && column.has_value(rating.result)));
  DesignCell problem;
  problem.name = "problem";
  problem.kind = CellKind::kText;
  if (!rating.refusals.empty()) {
    const DesignRefusal& r = rating.refusals.front();
    problem.text = r.name.empty() ? r.message : r.name + ": " + r.message;
  }
  cells.push_back(problem);

  // The load as the file gave it, and the least of the four allowable powers.
  const iso6336::Result* result = rated && method.Last().result ? &*method.Last().result : nullptr;
  const double power = result ? static_cast<double>(result->load.power) : std::numeric_limits<double>::quiet_NaN();
  const double torque = result ? static_cast<double>(result->load.torque) : std::numeric_limits<double>::quiet_NaN();
  int governing = -1;
  double rated_power = std::numeric_limits<double>::infinity();
  if (rated)
    for (int m = 0; m < kModeCount; ++m) {
      const ModeResult& mode = rating.result.modes[static_cast<std::size_t>(m)];
      if (mode.has_value && static_cast<double>(mode.allowable_power) < rated_power) {
        rated_power = static_cast<double>(mode.allowable_power);
        governing = m;
      }
    }
  cells.push_back(Number(kIsoLoadCellNames[0], power, result != nullptr));
  cells.push_back(Number(kIsoLoadCellNames[1], torque, result != nullptr));
  cells.push_back(Number(kIsoLoadCellNames[2], static_cast<double>(d.iso6336.load.min_contact_sf), true));
  cells.push_back(Number(kIsoLoadCellNames[3], static_cast<double>(d.iso6336.load.min_bending_sf), true));
  cells.push_back(Number(kIsoLoadCellNames[4], rated_power, governing >= 0));
  DesignCell mode;
  mode.name = kIsoLoadCellNames[5];
  mode.kind = CellKind::kText;
  if (governing >= 0) mode.text = ModeName(static_cast<RatingMode>(governing));
  cells.push_back(mode);
  DesignCell carries;
  carries.name = kIsoLoadCellNames[6];
  carries.kind = CellKind::kFlag;
  carries.has_value = true;
  carries.flag = governing >= 0 && std::isfinite(power) && rated_power >= power;
  cells.push_back(carries);
  return cells;
}

}  // namespace mesher
