// Traces (round pens, rectangles, slits, arcs), drill hits and custom
// apertures read from .CAP files, drawn by a redraw and compared with the
// shapes they must cover.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "aper/cap_format.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/custom_aperture.h"
#include "data/layer_store.h"
#include "tests/viewer/shape_distance.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/draw_settings.h"
#include "viewer/render_layers.h"

namespace {

constexpr double M = 1e6;

arc_shape arc_of(double cx, double cy, double r, double width, double a0, double a1, bool round) {
  return {cx, cy, r, width / 2, a0, a1, false, round,
          cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1)};
}

class Traces : public ViewerTest {
 protected:
  void redraw(int style) {
    draw_settings.draw_style = static_cast<uint8_t>(style);
    redraw_view();
  }
};

struct TraceCase {
  const char* name;
  aperture_entry entry;
  int style;
  shape_parts shape;
  bool filled;
};

TEST_F(Traces, StraightTracesByApertureAndStyle) {
  const double x1 = 20 * M, y1 = 18 * M, x2 = 60 * M, y2 = 45 * M;
  const TraceCase cases[] = {
      {"round pen", entry_of(APT_ROUND, 2), STYLE_NORMAL, {capsule(x1, y1, x2, y2, 1 * M)}, true},
      {"draw pen outlined", entry_of(APT_DRAW, 2), STYLE_TRANSPARENT, {capsule(x1, y1, x2, y2, 1 * M)},
       false},
      {"slit ends flat", entry_of(APT_SLIT, 2), STYLE_NORMAL, {band(x1, y1, x2, y2, 1 * M)}, true},
      {"slit outlined", entry_of(APT_SLIT, 2), STYLE_TRANSPARENT, {band(x1, y1, x2, y2, 1 * M)}, false},
      {"square sweeps", entry_of(APT_SQUARE, 3), STYLE_NORMAL,
       {rect_sweep(x1, y1, x2, y2, 1.5 * M, 1.5 * M)}, true},
      {"rectangle sweeps", entry_of(APT_RECTANGLE, 4, 1), STYLE_NORMAL,
       {rect_sweep(x1, y1, x2, y2, 2 * M, 0.5 * M)}, true},
      {"rectangle outlined", entry_of(APT_RECTANGLE, 4, 1), STYLE_TRANSPARENT,
       {rect_sweep(x1, y1, x2, y2, 2 * M, 0.5 * M)}, false},
      {"octagon pen is round", entry_of(APT_OCTAGON, 2), STYLE_NORMAL, {capsule(x1, y1, x2, y2, 1 * M)},
       true},
      {"thermal pen is its X", entry_of(APT_THERMAL, 2, 1), STYLE_NORMAL,
       {capsule(x1, y1, x2, y2, 1 * M)}, true},
  };
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    release_layer_storage(0);
    list(0, {c.entry});
    layer(0, 0);
    trace(0, 20, 18, 60, 45, 0);
    redraw(c.style);
    // Where the side lines of an outlined stroke meet its end caps the
    // primitives may step up to two pixels inside.
    if (c.filled)
      expect_filled(c.shape);
    else
      expect_outlined(c.shape, 2.0);
  }
}

// In Ball&Stick every trace is its centre line, one pixel wide.
TEST_F(Traces, BallStickDrawsCentreLines) {
  for (int type : {static_cast<int>(APT_ROUND), static_cast<int>(APT_RECTANGLE),
                   static_cast<int>(APT_SLIT), static_cast<int>(APT_CUSTOM)}) {
    SCOPED_TRACE(type);
    release_layer_storage(0);
    list(0, {entry_of(type, 4, 2)});
    layer(0, 0);
    trace(0, 20, 18, 60, 45, 0);
    redraw(STYLE_BALL_STICK);
    shape_parts line = {capsule(20 * M, 18 * M, 60 * M, 45 * M, 0)};
    coverage_result r = check_coverage([&](double x, double y) { return union_distance(line, x, y); }, 1.0);
    EXPECT_EQ(r.stray, 0) << r.first;
    EXPECT_EQ(outline_gap_pixels(line), 0);
    EXPECT_LT(r.drawn, 500);  // about the 400 columns of the line, not a body
  }
}

TEST_F(Traces, ArcsByDirectionAndPen) {
  list(0, {entry_of(APT_ROUND, 2), entry_of(APT_SLIT, 2)});
  struct Case {
    const char* name;
    int position;
    bool clockwise;
    arc_shape shape;
  } cases[] = {
      {"ccw quarter", 0, false, arc_of(40 * M, 30 * M, 15 * M, 2 * M, 0, PI / 2, true)},
      {"cw three quarters", 0, true, arc_of(40 * M, 30 * M, 15 * M, 2 * M, PI / 2, 2 * PI, true)},
      {"slit arc ends flat", 1, false, arc_of(40 * M, 30 * M, 15 * M, 2 * M, 0, PI / 2, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release_layer_storage(0);
    layer(0, 0);
    arc(0, 40, 30, 55, 30, 40, 45, c.position, c.clockwise);
    redraw(STYLE_NORMAL);
    EXPECT_COVERS(check_coverage(c.shape));
  }
}

// An arc drawn with a Square or Rectangle aperture is stroked with the
// aperture's X, not with the width of whatever aperture came before.
TEST_F(Traces, ArcsWithRectangularAperturesUseTheirOwnWidth) {
  for (int type : {static_cast<int>(APT_SQUARE), static_cast<int>(APT_RECTANGLE)}) {
    SCOPED_TRACE(type);
    release_layer_storage(0);
    list(0, {entry_of(APT_ROUND, 0.2), entry_of(type, 3, 1)});
    layer(0, 0);
    trace(0, 12, 12, 20, 12, 0);  // a thin pen first
    arc(0, 40, 30, 55, 30, 40, 45, 1, false);
    redraw(STYLE_NORMAL);
    arc_shape s = arc_of(40 * M, 30 * M, 15 * M, 3 * M, 0, PI / 2, false);
    coverage_result r = check_coverage([&](double x, double y) {
      return x < 25 * M && y < 15 * M ? 0.0 : s(x, y);  // the thin trace is not looked at
    });
    EXPECT_EQ(r.missing, 0) << r.first;
    EXPECT_EQ(r.stray, 0) << r.first;
  }
}

TEST_F(Traces, TheSecondHalfOfAnArcIsNeverDrawnAlone) {
  list(0, {entry_of(APT_ROUND, 2)});
  layer(0, 0);
  arc(0, 40, 30, 55, 30, 40, 45, 0, false);
  // Turn the first half into a deleted record: the second half stays.
  block_ref ref = layer_table[0].first_block[KIND_TRACES];
  auto* b = static_cast<uint8_t*>(block_map(&ref, 1));
  block_record(b, KIND_TRACES, 0)[REC_FLAGS] = REC_DELETED;
  redraw(STYLE_NORMAL);
  EXPECT_EQ(area_count(), 0);
}

// Drill hits: black inside, the outline and the cross in the layer colour,
// over a filled pad of the layer below.
TEST_F(Traces, DrillHitsOverAPad) {
  list(0, {entry_of(APT_ROUND, 20)});
  rack({6});
  layer(1, 0, 2);           // drawn first: below
  layer(0, RACK_SET, 14);   // layer 1, on top
  pad(1, 40, 34, 0);
  pad(0, 40, 34, 0);
  redraw(STYLE_NORMAL);
  const int cx = 300, cy = 240;  // pixel of (40, 34) mm
  EXPECT_EQ(gfx_get_pixel(cx + 20, cy + 15), 0);   // inside the hole
  EXPECT_EQ(gfx_get_pixel(cx - 15, cy - 20), 0);
  EXPECT_EQ(gfx_get_pixel(cx + 50, cy + 50), 2);   // the pad around it
  EXPECT_EQ(gfx_get_pixel(cx + 15, cy), 14);       // the cross
  EXPECT_EQ(gfx_get_pixel(cx, cy - 20), 14);
  EXPECT_EQ(gfx_get_pixel(cx + 30, cy), 14);       // the outline
  // Transparent: no black disc, the pad shows through (as its outline).
  redraw(STYLE_TRANSPARENT);
  EXPECT_EQ(gfx_get_pixel(cx + 30, cy), 14);
  EXPECT_EQ(gfx_get_pixel(cx + 20, cy + 15), 0);
  EXPECT_EQ(gfx_get_pixel(cx + 100, cy), 2);
}

TEST_F(Traces, RoutPathsAreStrokedWithTheDrillDiameter) {
  rack({2});
  layer(0, RACK_SET);
  trace(0, 20, 18, 60, 45, 0);
  redraw(STYLE_NORMAL);
  expect_filled({capsule(20 * M, 18 * M, 60 * M, 45 * M, 1 * M)});
}

// Zero-length draws with a round pen (Gerber's way of flashing with a
// draw aperture) are dots filled and circles outlined.
TEST_F(Traces, ZeroLengthDrawsAreDotsInEveryStyle) {
  list(0, {entry_of(APT_ROUND, 4)});
  layer(0, 0);
  trace(0, 40, 34, 40, 34, 0);
  redraw(STYLE_NORMAL);
  expect_filled({disc(40 * M, 34 * M, 2 * M)});
  redraw(STYLE_TRANSPARENT);
  expect_outlined({disc(40 * M, 34 * M, 2 * M)});
}

// ---- Custom apertures ---------------------------------------------------

std::string cap_file(const std::vector<cap_record>& records, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2) {
  std::string bytes(CAP_HEADER_SIZE, '\0');
  uint8_t buf[CAP_LARGEST_RECORD];
  for (const cap_record& r : records) {
    int n = cap_record_encode(r, buf);
    bytes.append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
  }
  bytes.push_back('\0');
  cap_header h;
  h.valid = CAP_VALID;
  h.min_x = x1, h.min_y = y1, h.max_x = x2, h.max_y = y2;
  h.size_plus_20 = static_cast<uint16_t>(bytes.size() + 20);
  cap_header_encode(h, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

class CustomApertures : public Traces {
 protected:
  void SetUp() override {
    Traces::SetUp();
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(chdir(tmp_.path().c_str()), 0);
    // A line of width 1 mm from (-8, -6) to (8, -6), a filled rectangle on
    // to (4, 2), a disc of 2 mm around (4, 2), then square ends and a
    // counter-clockwise quarter arc around (-6, 2) from (-2, 2) to (-6, 6).
    tmp_.write("SHAPE.CAP",
               cap_file({{CAP_WIDTH, {mm(1)}},
                         {CAP_MOVE, {mm(-8), mm(-6)}},
                         {CAP_LINE, {mm(8), mm(-6)}},
                         {CAP_RECTANGLE, {mm(4), mm(2)}},
                         {CAP_DISC, {mm(2)}},
                         {CAP_SQUARE_ENDS, {}},
                         {CAP_MOVE, {mm(-2), mm(2)}},
                         {CAP_ARC_CCW, {mm(-6), mm(2), mm(-6), mm(6)}}},
                        mm(-8.5), mm(-6.5), mm(8.5), mm(6.5)));
  }
  void TearDown() override {
    ASSERT_EQ(chdir(cwd_), 0);
    Traces::TearDown();
  }
  uint8_t* custom_list(int type) {
    aperture_entry e;
    e.type_byte = static_cast<uint8_t>(type);
    e.set_file_name("SHAPE.CAP");
    uint8_t* l = list(0, {e});
    EXPECT_EQ(load_custom_aperture(l, 0, nullptr, nullptr), 1);
    return l;
  }
  shape_parts parts(double x, double y, bool hairline) {
    double w = hairline ? 0 : 0.5 * M;
    return {capsule(x - 8 * M, y - 6 * M, x + 8 * M, y - 6 * M, w),
            box(x + 4 * M, y - 6 * M, x + 8 * M, y + 2 * M), disc(x + 4 * M, y + 2 * M, 2 * M),
            [=](double px, double py) {
              return arc_of(x - 6 * M, y + 2 * M, 4 * M, 2 * w, 0, PI / 2, false)(px, py);
            }};
  }
  char cwd_[4096] = {};
};

TEST_F(CustomApertures, DrawnFromTheirCapFileInEveryStyle) {
  for (int type : {static_cast<int>(APT_CUSTOM), static_cast<int>(APT_CSTM_THRM)}) {
    SCOPED_TRACE(type);
    release_layer_storage(0);
    custom_list(type);
    layer(0, 0);
    pad(0, 40, 34, 0);
    redraw(STYLE_NORMAL);
    expect_filled(parts(40 * M, 34 * M, false));
    redraw(STYLE_TRANSPARENT);
    expect_outlined(parts(40 * M, 34 * M, false));
    // Ball&Stick: the pen becomes a hairline, the rest stays outlined.
    redraw(STYLE_BALL_STICK);
    expect_outlined(parts(40 * M, 34 * M, true));
  }
}

// A queried pad in Transparent style gets its Ball&Stick outline as well:
// for a custom aperture the pen's centre lines appear inside its outline.
TEST_F(CustomApertures, QueriedPadsAreHighlightedInTransparentStyle) {
  custom_list(APT_CUSTOM);
  layer(0, 0);
  pad(0, 40, 34, 0);
  redraw(STYLE_TRANSPARENT);
  auto centre_line_pixels = []() {
    int n = 0;
    for (int x = 230; x <= 330; ++x) n += gfx_get_pixel(x, 180) != 0;  // y = 28 mm
    return n;
  };
  EXPECT_EQ(centre_line_pixels(), 0);
  release_layer_storage(0);
  layer(0, 0);
  pad(0, 40, 34, 0, REC_QUERIED);
  redraw(STYLE_TRANSPARENT);
  EXPECT_EQ(centre_line_pixels(), 101);
  shape_parts both = parts(40 * M, 34 * M, false);
  for (const distance_fn& f : parts(40 * M, 34 * M, true)) both.push_back(f);
  expect_outlined(both);
}

TEST_F(CustomApertures, OnlyDrawnWhenTheirBoxMeetsTheWindow) {
  custom_list(APT_CUSTOM);
  layer(0, 0);
  pad(0, 40, 34, 0);
  pad(0, 40 + 64 + 8.4, 34, 0);   // the box ends 0.1 mm short of the window
  redraw(STYLE_NORMAL);
  expect_filled(parts(40 * M, 34 * M, false));
}

TEST_F(CustomApertures, WithoutAnImageNothingIsDrawn) {
  aperture_entry e;
  e.type_byte = APT_CUSTOM;
  e.set_file_name("MISSING.CAP");
  list(0, {e});
  layer(0, 0);
  pad(0, 40, 34, 0);
  redraw(STYLE_NORMAL);
  EXPECT_EQ(area_count(), 0);
}

}  // namespace
