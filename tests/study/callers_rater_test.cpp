// The calling thread's rater is kept between studies: the module's rate() of a set it has just
// rated (at another load, with other factors) does not search J again, and the kept rater gives
// the same bits as a fresh one.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "model/record.h"
#include "model/tables.h"
#include "study/callers_rater.h"

namespace mesher {
namespace {

TEST(CallersRater, ASetRatedAgainOnTheSameThreadKeepsItsJ) {
  GearSetDescription g{};
  SetDefaults(g);
  g.face_width = 1.37f;  // a set no other test on this thread has rated last
  PointRater& rater = CallersRater();
  const long before = rater.j_computations();
  const RatingResult first = rater.Rate(g);
  EXPECT_EQ(rater.j_computations(), before + 1);
  EXPECT_EQ(&CallersRater(), &rater);
  const RatingResult again = CallersRater().Rate(g);
  EXPECT_EQ(rater.j_computations(), before + 1);
  EXPECT_EQ(std::memcmp(&first.gear_j_factor, &again.gear_j_factor, sizeof first.gear_j_factor), 0);

  PointRater fresh(FullTables());
  const RatingResult alone = fresh.Rate(g);
  EXPECT_EQ(std::memcmp(&alone.gear_pitting_hp, &again.gear_pitting_hp, sizeof alone.gear_pitting_hp), 0);
  EXPECT_EQ(std::memcmp(&alone.pinion_j_factor, &again.pinion_j_factor, sizeof alone.pinion_j_factor), 0);

  // Another thread has a rater of its own.
  const PointRater* other = nullptr;
  std::thread([&] { other = &CallersRater(); }).join();
  EXPECT_NE(other, &rater);
}

}  // namespace
}  // namespace mesher
