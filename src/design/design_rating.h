// A design file rated by the method it names, or by another asked for: AGMA 218.01 through
// Agma218Method on the record the file builds (the rating of that record loaded fresh, every
// bit), ISO 6336 through Iso6336Method on the file's ISO inputs. Each method reads its own part
// of the description (MethodInputs: the record's tables, AGMA 2001's inputs, ISO's inputs), so
// a method joins by one object and one hook (DesignRater::Use).
//
// A caller reads the file (at most kMaxDesignFileBytes, one byte more to tell a longer one),
// ReadDesignFile's it and rates the description:
//
//   DesignFileRead read = ReadDesignFile(text, "design.toml");
//   if (!read.description) { for (r : read.refusals) print(DesignRefusalText(r, path)); }
//   DesignRater rater;
//   const DesignRating rating = rater.Rate(*read.description, MethodNamed("iso6336"));
//   // rating.refusals, in the same form; else rating.result's modes, factors and rating.columns
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "design/design_file.h"
#include "rating/agma218.h"
#include "rating/iso6336/method.h"
#include "rating/method.h"

namespace mesher {

struct DesignRating {
  DesignMethod method = DesignMethod::kAgma218;
  // The method's result: its status, refusal as data, four modes and factors; it reads the
  // rater's method object until the rater's next rating.
  MethodResult result;
  std::span<const MethodColumn> columns;  // the method's own columns, which read `result`
  // Why the method does not rate the file, each with the file's name and line: what the method
  // needs that the file lacks or gives in a form the method cannot take (the file's own method
  // never: the reader refused such a file), the method's own refusal, or a method the rater has
  // none of. Empty when the file is rated.
  std::vector<DesignRefusal> refusals;

  bool rated() const { return refusals.empty() && result.status == RatingStatus::kRated; }
};

class DesignRater {
 public:
  DesignRater();
  DesignRater(const DesignRater&) = delete;
  DesignRater& operator=(const DesignRater&) = delete;

  // Rates `d` by `method`, the file's own when none is given.
  [[nodiscard]] DesignRating Rate(const DesignDescription& d, std::optional<DesignMethod> method = std::nullopt);

  // The method object that rates files by `method` from now on (the caller keeps it alive);
  // nullptr: the rater's own, where it has one. AGMA 2001 has none of the rater's own: a file
  // rated by it is refused until one is given here.
  void Use(DesignMethod method, RatingMethod* rating_method);

  // The method objects, for what each keeps of its last rating beyond the interface (218.01's
  // RatingResult, which the design layer's factors and report read; ISO's full result).
  const Agma218Method& agma218() const { return agma218_; }
  const Iso6336Method& iso6336() const { return iso6336_; }

 private:
  Agma218Method agma218_;
  Iso6336Method iso6336_;
  std::array<RatingMethod*, kDesignMethodCount> methods_{};
};

// The refusal of a method's rating as the design file's, with the line of the first name the
// file gave: a refusal of the method's own inputs names them as the file does, in the method's
// words; a refusal of the record names what the file gave its fields under ("pinion.teeth"), in
// mesher-rate's words with the record's fields.
DesignRefusal DesignRefusalOf(const Refusal& refusal, const DesignDescription& d);

}  // namespace mesher
