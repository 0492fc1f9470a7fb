// Recomputed arc centres: the reader works them out with square roots and
// the chord's unit vector where it can tell that the result is the same,
// and with hypot, atan2, sin and cos otherwise. Many random arcs (radii from
// a few digits to beyond what the square-root path takes, half circles,
// chords longer than the diameter) must store exactly the centres the plain
// formula gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "data/aperture_records.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "tests/readers/reader_fixture.h"
#include "tests/support/message_capture.h"

namespace {

class ArcCentre : public ReaderTest {};

struct arc_case {
  int64_t sx, sy, ex, ey, cx, cy;  // nm; the centre as given
};

int64_t round_half_away(double d) {
  return static_cast<int64_t>(d < 0 ? std::ceil(d - 0.5) : std::floor(d + 0.5));
}

// What the reader stores for a given-centre arc in full-circle mode: 'A' and
// the centre, 'T' for a straight trace, 0 for nothing.
struct expected {
  char kind;
  int64_t cx, cy;
};

expected plain_formula(const arc_case& a, double scale) {
  const double sx = static_cast<double>(a.sx), sy = static_cast<double>(a.sy);
  const double ex = static_cast<double>(a.ex), ey = static_cast<double>(a.ey);
  const double cx = static_cast<double>(a.cx), cy = static_cast<double>(a.cy);
  const double r1 = std::hypot(sx - cx, sy - cy), r2 = std::hypot(ex - cx, ey - cy);
  if (r1 == 0 || r2 == 0) return {0, 0, 0};
  const double h = std::hypot(ex - sx, ey - sy) / 2, r = (r1 + r2) / 2;
  const int64_t mx = a.sx + (a.ex - a.sx) / 2, my = a.sy + (a.ey - a.sy) / 2;
  if (h == 0) return {'A', a.cx, a.cy};
  if (h - scale > r) return {'T', 0, 0};
  if (r <= h + 10) return {'A', a.cx, a.cy};
  const double d = std::sqrt(r * r - h * h), theta = std::atan2(ey - sy, ex - sx);
  const double lx = static_cast<double>(mx) - d * std::sin(theta);
  const double ly = static_cast<double>(my) + d * std::cos(theta);
  const double rx = static_cast<double>(mx) + d * std::sin(theta);
  const double ry = static_cast<double>(my) - d * std::cos(theta);
  const bool left = std::hypot(lx - cx, ly - cy) <= std::hypot(rx - cx, ry - cy);
  return {'A', round_half_away(left ? lx : rx), round_half_away(left ? ly : ry)};
}

// Random arcs in digits of 1 um (a 3.3 mm format): a centre, a radius of
// 1 to 400,000 digits, start and end on the circle rounded to digits; some
// half circles and some end points pulled in or out.
std::vector<arc_case> random_arcs(int n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<arc_case> out;
  constexpr double PI = 3.14159265358979323846;
  for (int k = 0; k < n; ++k) {
    const int64_t cx = std::lround(unit(rng) * 600000 - 300000), cy = std::lround(unit(rng) * 600000 - 300000);
    const double r = std::exp(unit(rng) * std::log(400000.0));
    const double a0 = unit(rng) * 2 * PI;
    const double sweep = k % 7 == 0 ? PI : unit(rng) * 2 * PI;
    const double stretch = k % 11 == 0 ? 1 + (unit(rng) - 0.5) * 0.01 : 1;
    arc_case a;
    a.sx = std::lround(cx + r * std::cos(a0));
    a.sy = std::lround(cy + r * std::sin(a0));
    a.ex = std::lround(cx + r * stretch * std::cos(a0 + sweep));
    a.ey = std::lround(cy + r * stretch * std::sin(a0 + sweep));
    a.cx = cx;
    a.cy = cy;
    out.push_back(a);
  }
  return out;
}

TEST_F(ArcCentre, StoredCentresAreThoseOfThePlainFormula) {
  install_list(0, {{10, APT_ROUND, 1000}});
  const std::vector<arc_case> arcs = random_arcs(20000, 3);
  std::string data = "G75*D10*";
  char line[128];
  for (const arc_case& a : arcs) {
    std::snprintf(line, sizeof line, "G01X%lldY%lldD02*G03X%lldY%lldI%lldJ%lldD01*\n",
                  static_cast<long long>(a.sx), static_cast<long long>(a.sy),
                  static_cast<long long>(a.ex), static_cast<long long>(a.ey),
                  static_cast<long long>(a.cx - a.sx), static_cast<long long>(a.cy - a.sy));
    data += line;
  }
  data += "M02*";
  message_capture capture;
  ASSERT_EQ(read(data, definition(3, 3, PDF_ZERO_LEADING, PDF_UNITS_MM)), 1);
  // The stored traces in order: an arc is two records, a straight trace one.
  std::vector<expected> stored;
  for (block_ref ref = layer_table[0].first_block[KIND_TRACES]; !block_is_null(ref);) {
    auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
    for (int i = 0; i < block_count(b); ++i) {
      const uint8_t* r = b + BLOCK_HEADER_BYTES + i * TRACE_RECORD_SIZE;
      if (get_i32(r + REC_X1) == ARC_MARK) continue;
      if (get_i32(r + REC_Y1) == ARC_MARK) {
        stored.push_back({'A', get_i32(r + REC_X1), get_i32(r + TRACE_RECORD_SIZE + REC_Y1)});
      } else {
        stored.push_back({'T', 0, 0});
      }
    }
    ref = block_next(b);
  }
  size_t at = 0;
  int recomputed = 0;
  for (size_t k = 0; k < arcs.size(); ++k) {
    arc_case a = arcs[k];
    for (int64_t* v : {&a.sx, &a.sy, &a.ex, &a.ey, &a.cx, &a.cy}) *v *= 1000;
    const expected want = plain_formula(a, 1000);
    if (want.kind == 0) continue;
    SCOPED_TRACE(k);
    ASSERT_LT(at, stored.size());
    const expected got = stored[at++];
    ASSERT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    recomputed += want.kind == 'A' && (want.cx != a.cx || want.cy != a.cy);
  }
  EXPECT_EQ(at, stored.size());
  EXPECT_GT(recomputed, 10000);
}

}  // namespace
