// Tests of the one rounding and saturating conversion to 32 bits: halves,
// limits and NaN of every variant.
#include "core/round.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Drives the conversions to 32 bits from tables of inputs and expected results, first for doubles,
// then for 64-bit integers. Conversions to records saturate at 2147483647 on both sides of zero,
// while those to the world go down to WORLD_LOW. NaN becomes 0 in the conversions, yet fits_long
// refuses it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

TEST(Round, DoublesToRecordsAndToTheWorld) {
  struct Case {
    double value;
    int32_t round_long, trunc_long, round_world, trunc_world;
  };
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The value 0.49999999999999994 is
  // the largest double below one half; adding 0.5 and cutting would give 1 instead of 0.
  const Case cases[] = {
      {0.0, 0, 0, 0, 0},
      {2.5, 3, 2, 3, 2},
      {-2.5, -3, -2, -3, -2},
      {2.4999, 2, 2, 2, 2},
      {-0.7, -1, 0, -1, 0},
      {0.49999999999999994, 0, 0, 0, 0},
      {2147483646.5, 2147483647, 2147483646, 2147483647, 2147483646},
      {3e9, 2147483647, 2147483647, 2147483647, 2147483647},
      {INF, 2147483647, 2147483647, 2147483647, 2147483647},
      {-2147483647.4, -2147483647, -2147483647, -2147483647, -2147483647},
      {-2147483647.6, -2147483647, -2147483647, WORLD_LOW, -2147483647},
      {-2147483648.0, -2147483647, -2147483647, WORLD_LOW, WORLD_LOW},
      {-3e9, -2147483647, -2147483647, WORLD_LOW, WORLD_LOW},
      {-INF, -2147483647, -2147483647, WORLD_LOW, WORLD_LOW},
      {NaN, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(round_to_long(c.value), c.round_long);
    EXPECT_EQ(trunc_to_long(c.value), c.trunc_long);
    EXPECT_EQ(round_to_world(c.value), c.round_world);
    EXPECT_EQ(trunc_to_world(c.value), c.trunc_world);
  }
}

TEST(Round, IntegersToRecordsAndToTheWorld) {
  struct Case {
    int64_t value;
    int32_t to_long, to_world;
  };
  const Case cases[] = {
      {0, 0, 0},
      {-5, -5, -5},
      {2147483647, 2147483647, 2147483647},
      {int64_t{1} << 40, 2147483647, 2147483647},
      {-2147483647, -2147483647, -2147483647},
      {-2147483648LL, -2147483647, WORLD_LOW},
      {-(int64_t{1} << 40), -2147483647, WORLD_LOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(clamp_to_long(c.value), c.to_long);
    EXPECT_EQ(clamp_to_world(c.value), c.to_world);
  }
}

// The test is on the value itself, before any rounding: 2147483647.5 is refused although cutting
// it would fit. -2147483648 is refused too, because the record range is symmetric.
TEST(Round, FitsLong) {
  EXPECT_TRUE(fits_long(2147483647.0));
  EXPECT_TRUE(fits_long(-2147483647.0));
  EXPECT_FALSE(fits_long(2147483647.5));
  EXPECT_FALSE(fits_long(-2147483648.0));
  EXPECT_FALSE(fits_long(NaN));
}

}  // namespace
