// A point of a sweep from its index: the gear set with every swept field set to its value at
// the point, on a grid of the fields (the last fastest) or with their values side by side. The
// sweeps of mesher-rate (FROM:TO:STEP) and of the module (arrays of values) alike.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "model/numtext.h"
#include "model/record.h"
#include "rating/point_rater.h"
#include "study/rated_point.h"
#include "study/study_request.h"

namespace mesher {

// The gear set at point `index` of the sweep of `axes`: on a grid (`grid`), the last axis
// fastest; else each axis's value `index` (an axis of one value goes with every point).
// `stored` gets each axis's value as given, `inputs` the point's tooth numbers. An axis has
// `field`, `count`, Given(i), the value as given, and SetAt(i), what the record takes, each
// already checked as --set checks it. Not inlined into the loop of a sweep: there it made the
// module's sweep of the pinion speed 5 % slower.
template <typename Axis>
[[gnu::noinline]] GearSetDescription PointOfSweep(const GearSetDescription& base, std::span<const Axis> axes,
                                                  bool grid, long index, double* stored, PointInputs& inputs) {
  GearSetDescription g = base;
  long rest = index;
  for (std::size_t k = axes.size(); k-- > 0;) {
    const Axis& a = axes[k];
    long i = index;
    if (grid) {
      const long count = static_cast<long>(a.count);
      i = rest % count;
      rest /= count;
    }
    stored[k] = a.Given(i);
    std::string ignored;  // every value was checked as --set checks it
    if (IsToothField(a.field)) SetTeeth(inputs, *a.field, static_cast<float>(stored[k]));
    else (void)SetField(g, *a.field, a.SetAt(i), ignored);
  }
  return g;
}

// Rates the points j = from .. to - 1 of a sweep's shard, of index shard_index + j * shard_count
// in the whole sweep: each point from its index (PointOfSweep), completed with `inputs` and rated
// by `rater` with the request's factors and load (RatePoint). `take(j, index, stored, p)` is
// given each point in turn, `stored` holding the axes' values as given. mesher-rate's sweep and
// the module's rate their points here, each worker with a rater of its own.
template <typename Axis, typename Take>
void RateSweepPoints(PointRater& rater, const GearSetDescription& base, std::span<const Axis> axes, bool grid,
                     long shard_index, long shard_count, const PointInputs& inputs, const StudyRequest& request,
                     long from, long to, Take&& take) {
  std::vector<double> stored(axes.size());
  for (long j = from; j < to; ++j) {
    const long index = shard_index + j * shard_count;
    PointInputs point_inputs = inputs;
    const GearSetDescription g = PointOfSweep(base, axes, grid, index, stored.data(), point_inputs);
    const RatedPoint p = RatePoint(rater, g, point_inputs, request);
    take(j, index, static_cast<const std::vector<double>&>(stored), p);
  }
}

// A sweep of FROM:TO:STEP fields is a grid.
inline GearSetDescription PointOfSweep(const GearSetDescription& base, const std::vector<FieldSweep>& sweeps,
                                       long index, double* stored, PointInputs& inputs) {
  return PointOfSweep(base, std::span<const FieldSweep>(sweeps), true, index, stored, inputs);
}

struct SweptField {
  const FieldInfo* field = nullptr;  // a record field, or a tooth number (IsToothField)
  Unit unit = Unit::kNone;           // the SI unit the values are given in, or none
  // The values as given (checked beforehand), held by the caller for the sweep's time; one value
  // goes with every point. The point column shows a single field's value as a single (in `unit`
  // when it is set), an integer field's and a tooth number's as the whole number it is.
  const double* values = nullptr;
  std::size_t count = 0;
  double Given(std::size_t i) const {
    const double v = values[count == 1 ? 0 : i];
    return field->single ? static_cast<double>(ToSingle(v)) : v;
  }
  // The value the record takes for a value as given, in the field's own unit.
  double RecordValue(double given) const { return unit == Unit::kNone ? given : UsFromSi(unit, given); }
  // Point i as the record takes it: a value in SI converted from its double, so that the record's
  // single is rounded once, as --set rounds it.
  double RecordAt(std::size_t i) const { return unit == Unit::kNone ? Given(i) : RecordValue(values[count == 1 ? 0 : i]); }
  // What point i sets the field to.
  double SetAt(std::size_t i) const { return RecordAt(i); }
};

struct ArraySweep {
  GearSetDescription base{};
  std::vector<SweptField> fields;
  bool grid = false;  // every combination, the last field fastest; else the lists side by side
  long shard_index = 0, shard_count = 1;  // the points whose index i has i mod count = index
  unsigned threads = 1;
  // The request: the load, the factors, the units, the tooth numbers and the named Brinell
  // values and stress numbers.
  StudyRequest options;

  long Points() const;       // in the whole sweep
  long LocalPoints() const;  // in this shard
};

}  // namespace mesher
