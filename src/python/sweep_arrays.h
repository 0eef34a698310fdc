// A sweep rated into columns of memory rather than text: each swept field given its values (one
// list per field, of one length, or every combination of them), the points rated on worker
// threads, each quantity stored at the point's position. The rating of a point is mesher-rate's:
// the same record fields set the same way, the same rater, the same columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/record.h"
#include "rating/result_columns.h"

namespace mesher {

struct SweptField {
  const FieldInfo* field = nullptr;
  // The values as the record stores them: singles for a single field, whole numbers for the
  // integer fields (checked by SetField beforehand).
  std::vector<double> values;
};

struct ArraySweep {
  GearSetDescription base{};
  std::vector<SweptField> fields;
  bool grid = false;  // every combination, the last field fastest; else the lists side by side
  long shard_index = 0, shard_count = 1;  // the points whose index i has i mod count = index
  unsigned threads = 1;
  bool power_given = false;
  double power = 0.0, service_factor = 1.0;

  long Points() const;       // in the whole sweep
  long LocalPoints() const;  // in this shard
  // The record at point `index` of the whole sweep; `stored` gets the fields' values.
  GearSetDescription PointAt(long index, double* stored) const;
};

// Where the rated values go, one entry per local point in each array. The text columns hold,
// per point, the problem text and the governing mode (nullptr when none).
struct ArraySinks {
  std::int64_t* index = nullptr;        // when sharded
  std::vector<float*> point;            // one per swept field
  std::vector<float*> quantity;         // one per ResultColumns() entry; NaN for no value
  bool* over_velocity = nullptr;
  std::vector<std::string>* problem = nullptr;
  // The load's columns, when a power is given.
  float* power = nullptr;
  float* service_factor = nullptr;
  float* rated_hp = nullptr;
  std::vector<const char*>* governing = nullptr;
  float* factor[kModeCount] = {};
  bool* carries = nullptr;
};

// Rates every local point of the sweep into the sinks on `sweep.threads` threads.
void RateArraySweep(const ArraySweep& sweep, const ArraySinks& sinks);

// A single as a cell of an array: NaN where the row writer leaves the cell empty.
float CellValue(double v, bool has_value);

}  // namespace mesher
