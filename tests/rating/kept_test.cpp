#include "rating/kept.h"

#include <gtest/gtest.h>

#include <limits>

namespace mesher {
namespace {

// The value is worked out again whenever an input's bits change, and only then: +0 and -0 are
// different inputs, the same NaN is the same input.
TEST(KeptForLastInputs, WorksTheValueOutAgainOnlyWhenTheInputsChange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Step {
    float a, b;
    bool worked_out;
  };
  const Step steps[] = {
      {1.0f, 2.0f, true},  {1.0f, 2.0f, false}, {1.0f, 3.0f, true}, {4.0f, 3.0f, true},
      {0.0f, 3.0f, true},  {-0.0f, 3.0f, true}, {-0.0f, 3.0f, false}, {nan, 3.0f, true},
      {nan, 3.0f, false}, {1.0f, 2.0f, true},
  };
  KeptForLastInputs<float, 2> kept;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.a << ", " << step.b);
    bool worked_out = false;
    const float value = kept.Get({step.a, step.b}, [&] {
      worked_out = true;
      return step.a * 10.0f + step.b;
    });
    EXPECT_EQ(worked_out, step.worked_out);
    if (step.a == step.a) {
      EXPECT_EQ(value, step.a * 10.0f + step.b);
    }
  }
}

}  // namespace
}  // namespace mesher
