// Pads of every aperture type in the three styles, drawn by a redraw on the
// headless page and compared with the shapes they must cover.
#include <gtest/gtest.h>

#include <cstdio>

#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/layer_store.h"
#include "tests/viewer/shape_distance.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/draw_settings.h"
#include "viewer/render_layers.h"

namespace {

constexpr double CX = 40e6, CY = 34e6;  // the pad, nm
constexpr double M = 1e6;               // a millimetre

struct PadCase {
  const char* name;
  aperture_entry entry;
  shape_parts filled;   // what Normal covers
  shape_parts outline;  // what Transparent and Ball&Stick draw
};

std::vector<PadCase> pad_cases() {
  return {
      {"round", entry_of(APT_ROUND, 10), {disc(CX, CY, 5 * M)}, {disc(CX, CY, 5 * M)}},
      {"draw", entry_of(APT_DRAW, 3), {disc(CX, CY, 1.5 * M)}, {disc(CX, CY, 1.5 * M)}},
      {"octagon", entry_of(APT_OCTAGON, 10), {octagon(CX, CY, 5 * M)}, {octagon(CX, CY, 5 * M)}},
      {"square", entry_of(APT_SQUARE, 8, 2),
       {box(CX - 4 * M, CY - 4 * M, CX + 4 * M, CY + 4 * M)},
       {box(CX - 4 * M, CY - 4 * M, CX + 4 * M, CY + 4 * M)}},
      {"rectangle", entry_of(APT_RECTANGLE, 10, 6),
       {box(CX - 5 * M, CY - 3 * M, CX + 5 * M, CY + 3 * M)},
       {box(CX - 5 * M, CY - 3 * M, CX + 5 * M, CY + 3 * M)}},
      // 100 x 40 is a stroke of width 40 from x - 30 to x + 30.
      {"oblong across", entry_of(APT_OBLONG, 10, 4), {capsule(CX - 3 * M, CY, CX + 3 * M, CY, 2 * M)},
       {capsule(CX - 3 * M, CY, CX + 3 * M, CY, 2 * M)}},
      {"oblong upright", entry_of(APT_OBLONG, 4, 10), {capsule(CX, CY - 3 * M, CX, CY + 3 * M, 2 * M)},
       {capsule(CX, CY - 3 * M, CX, CY + 3 * M, 2 * M)}},
      {"square oblong is a dot", entry_of(APT_OBLONG, 4, 4), {disc(CX, CY, 2 * M)},
       {disc(CX, CY, 2 * M)}},
      {"annulus", entry_of(APT_ANNULUS, 6, 10), {ring(CX, CY, 4 * M, 1 * M)},
       {disc(CX, CY, 5 * M), disc(CX, CY, 3 * M)}},
      // X 100, Y 60: ring width 20, centre-line radius 40, strokes stopping
      // 20 short of the corners.
      {"thermal", entry_of(APT_THERMAL, 10, 6),
       {capsule(CX - 2 * M, CY + 4 * M, CX + 2 * M, CY + 4 * M, 1 * M),
        capsule(CX + 4 * M, CY + 2 * M, CX + 4 * M, CY - 2 * M, 1 * M),
        capsule(CX + 2 * M, CY - 4 * M, CX - 2 * M, CY - 4 * M, 1 * M),
        capsule(CX - 4 * M, CY - 2 * M, CX - 4 * M, CY + 2 * M, 1 * M)},
       {capsule(CX - 2 * M, CY + 4 * M, CX + 2 * M, CY + 4 * M, 1 * M),
        capsule(CX + 4 * M, CY + 2 * M, CX + 4 * M, CY - 2 * M, 1 * M),
        capsule(CX + 2 * M, CY - 4 * M, CX - 2 * M, CY - 4 * M, 1 * M),
        capsule(CX - 4 * M, CY - 2 * M, CX - 4 * M, CY + 2 * M, 1 * M)}},
      {"target", entry_of(APT_TARGET, 20, 1),
       {capsule(CX - 10 * M, CY, CX + 10 * M, CY, 0.5 * M),
        capsule(CX, CY - 10 * M, CX, CY + 10 * M, 0.5 * M), ring(CX, CY, 2.5 * M, 0.5 * M),
        ring(CX, CY, 5 * M, 0.5 * M), ring(CX, CY, 7.5 * M, 0.5 * M)},
       {capsule(CX - 10 * M, CY, CX + 10 * M, CY, 0.5 * M),
        capsule(CX, CY - 10 * M, CX, CY + 10 * M, 0.5 * M), disc(CX, CY, 2 * M),
        disc(CX, CY, 3 * M), disc(CX, CY, 4.5 * M), disc(CX, CY, 5.5 * M), disc(CX, CY, 7 * M),
        disc(CX, CY, 8 * M)}},
  };
}

class PadStyles : public ViewerTest {
 protected:
  void draw_one(const aperture_entry& e, int style) {
    page();
    release_layer_storage(0);
    list(0, {e});
    layer(0, 0);
    pad(0, 40, 34, 0);
    draw_settings.draw_style = static_cast<uint8_t>(style);
    redraw_view();
  }
};

TEST_F(PadStyles, NormalFillsTheShape) {
  for (const PadCase& c : pad_cases()) {
    SCOPED_TRACE(c.name);
    draw_one(c.entry, STYLE_NORMAL);
    expect_filled(c.filled);
  }
}

TEST_F(PadStyles, TransparentAndBallStickOutlineIt) {
  for (int style : {STYLE_TRANSPARENT, STYLE_BALL_STICK}) {
    for (const PadCase& c : pad_cases()) {
      SCOPED_TRACE(std::string(c.name) + " " + DRAW_STYLE_NAMES[style]);
      draw_one(c.entry, style);
      expect_outlined(c.outline);
    }
  }
}

TEST_F(PadStyles, SlitPadsAndShapelessTypesDrawNothing) {
  for (int type : {static_cast<int>(APT_SLIT), 13, 14, 15}) {
    for (int style : {STYLE_NORMAL, STYLE_TRANSPARENT, STYLE_BALL_STICK}) {
      SCOPED_TRACE(type);
      draw_one(entry_of(type, 10, 10), style);
      EXPECT_EQ(area_count(), 0);
    }
  }
}

TEST_F(PadStyles, InvisibleEntriesDeletedAndSuppressedRecordsAreSkipped) {
  aperture_entry hidden = entry_of(APT_ROUND, 10);
  hidden.type_byte |= APERTURE_INVISIBLE;
  list(0, {hidden, entry_of(APT_ROUND, 4)});
  layer(0, 0);
  pad(0, 40, 34, 0);
  pad(0, 20, 20, 1, REC_DELETED);
  pad(0, 60, 50, 1, REC_SUPPRESSED);
  pad(0, 40, 34, 7);  // no such position
  redraw_view();
  EXPECT_EQ(area_count(), 0);
}

// The invisible marks of a list read from its file hide its pads and traces;
// bits 4-6 of the type byte, kept as read, do not change the type drawn.
TEST_F(PadStyles, InvisibleMarksReadFromAListFileHideTheirItems) {
  std::vector<uint8_t> file(aperture_list_bytes(3));
  encode_set_header({APERTURE_LIST_VERSION, 3, 1, 0}, file.data());
  aperture_entry hidden_round = entry_of(APT_ROUND, 10);
  hidden_round.type_byte |= APERTURE_INVISIBLE;
  aperture_entry flagged_round = entry_of(APT_ROUND, 4);
  flagged_round.type_byte |= 0x70;
  aperture_entry hidden_rectangle = entry_of(APT_RECTANGLE, 10, 6);
  hidden_rectangle.type_byte |= APERTURE_INVISIBLE | 0x30;
  encode_aperture_entry(hidden_round, aperture_entry_at(file.data(), 0));
  encode_aperture_entry(flagged_round, aperture_entry_at(file.data(), 1));
  encode_aperture_entry(hidden_rectangle, aperture_entry_at(file.data(), 2));
  std::FILE* in = fmemopen(file.data(), file.size(), "rb");
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(read_aperture_list_stream(0, in, "L.APR", "L.APR"), 1);
  std::fclose(in);

  layer(0, 0);
  pad(0, 40, 34, 0);
  pad(0, 20, 20, 1);
  pad(0, 60, 45, 2);
  trace(0, 15, 50, 30, 50, 0);
  trace(0, 50, 20, 70, 20, 2);
  redraw_view();
  expect_filled({disc(20 * M, 20 * M, 2 * M)});
  aperture_lists_reset();
}

// A second Target in a row (no change of aperture, so no size conversion)
// still gets round ends on its cross: both flashes draw the same shape.
TEST_F(PadStyles, EveryTargetFlashHasRoundEndedArms) {
  list(0, {entry_of(APT_TARGET, 20, 1)});
  layer(0, 0);
  pad(0, 25, 34, 0);
  pad(0, 55, 34, 0);
  redraw_view();
  for (double x : {25e6, 55e6}) {
    SCOPED_TRACE(x);
    coverage_result r = check_coverage([&](double px, double py) {
      if (std::fabs(px - x) > 12 * M) return 0.0;  // the other target: not looked at
      return union_distance({capsule(x - 10 * M, CY, x + 10 * M, CY, 0.5 * M),
                             capsule(x, CY - 10 * M, x, CY + 10 * M, 0.5 * M),
                             ring(x, CY, 2.5 * M, 0.5 * M), ring(x, CY, 5 * M, 0.5 * M),
                             ring(x, CY, 7.5 * M, 0.5 * M)},
                            px, py);
    });
    EXPECT_EQ(r.missing, 0) << r.first;
    EXPECT_EQ(r.stray, 0) << r.first;
  }
}

}  // namespace
