#include "design/design_rating.h"

#include <string>
#include <string_view>

#include "design/refusal_text.h"
#include "model/tables.h"
#include "rating/geometry.h"

namespace mesher {

namespace {

// The line of the first of the names ("pinion.hardness_hv, pinion.material") the file gave.
int FirstLine(std::string_view names, const DesignDescription& d) {
  while (!names.empty()) {
    const std::size_t comma = names.find(", ");
    if (const int line = d.LineOf(names.substr(0, comma)); line != 0) return line;
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 2);
  }
  return 0;
}

// The names the file gave the refusal's record fields under, each once.
std::string RecordNames(const Refusal& refusal, const DesignDescription& d) {
  std::string names;
  for (std::size_t k = 0; k < refusal.field_count; ++k) {
    const std::string& name = d.record_sources[refusal.field_indexes[k]];
    if (name.empty() || (", " + names + ", ").find(", " + name + ", ") != std::string::npos) continue;
    names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

}  // namespace

DesignRefusal DesignRefusalOf(const Refusal& refusal, const DesignDescription& d) {
  const bool method = IsMethodRefusal(refusal);
  const std::string names = method ? (refusal.inputs != nullptr ? refusal.inputs : "") : RecordNames(refusal, d);
  const std::string message = method ? (refusal.detail != nullptr ? refusal.detail : "") : RefusalTextWithFields(refusal);
  return {names, FirstLine(names, d), 0, message};
}

DesignRater::DesignRater() {
  methods_[static_cast<std::size_t>(DesignMethod::kAgma218)] = &agma218_;
  methods_[static_cast<std::size_t>(DesignMethod::kIso6336)] = &iso6336_;
}

void DesignRater::Use(DesignMethod method, RatingMethod* rating_method) {
  RatingMethod* own = method == DesignMethod::kAgma218   ? static_cast<RatingMethod*>(&agma218_)
                      : method == DesignMethod::kIso6336 ? static_cast<RatingMethod*>(&iso6336_)
                                                         : nullptr;
  methods_[static_cast<std::size_t>(method)] = rating_method != nullptr ? rating_method : own;
}

DesignRating DesignRater::Rate(const DesignDescription& d, std::optional<DesignMethod> asked) {
  DesignRating rating;
  rating.method = asked.value_or(d.method);
  const std::string name(DesignMethodName(rating.method));
  RatingMethod* method = methods_[static_cast<std::size_t>(rating.method)];
  if (method == nullptr) {
    rating.refusals.push_back({"method", d.LineOf("method"), 0,
                               name + " does not rate design files in this build; rate the file by agma218 or "
                                      "iso6336"});
    return rating;
  }
  rating.columns = method->Columns();
  rating.refusals = d.RefusalsFor(rating.method);
  if (!rating.refusals.empty()) return rating;

  // Each method reads its own part: the record and its tables, or the inputs beyond it.
  MethodInputs inputs;
  inputs.tables = &FullTables();
  inputs.agma2001 = &d.agma2001;
  inputs.iso6336 = &d.iso6336;
  rating.result = method->Rate(d.record, DerivePairGeometry(d.record), inputs);
  if (rating.result.status != RatingStatus::kRated) rating.refusals.push_back(DesignRefusalOf(rating.result.refusal, d));
  return rating;
}

}  // namespace mesher
