// Marking: point queries on pads of each shape, traces and arcs against the
// box, window marking in every editing mode, invisible apertures, hidden
// layers and stale marks, and the marking state.
#include <gtest/gtest.h>

#include "data/aperture_sets.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "tests/viewer/edit_fixture.h"
#include "viewer/edit_ops.h"
#include "viewer/mark_items.h"
#include "viewer/nearest.h"

namespace {

class Marking : public EditTest {};

// The page shows 0.1 mm per pixel: a point query reaches 0.1 mm each way.
TEST_F(Marking, PointQueryOnPadsOfEachShape) {
  struct Case {
    const char* what;
    int type;
    double x, y;    // aperture size, mm
    double cx, cy;  // cursor, relative to the pad at (30, 30)
    bool hit;
  };
  const Case cases[] = {
      {"round: inside", APT_ROUND, 1, 0, 0.3, 0.2, true},
      {"round: reached by the pixel", APT_ROUND, 1, 0, 0.55, 0, true},
      {"round: box corner is not the circle", APT_ROUND, 1, 0, 0.5, 0.5, false},
      {"round: beyond", APT_ROUND, 1, 0, 0.7, 0, false},
      {"square: box corner", APT_SQUARE, 1, 0, 0.5, 0.5, true},
      {"rectangle: anywhere in its box", APT_RECTANGLE, 2, 1, 0.95, 0.45, true},
      {"rectangle: beyond its height", APT_RECTANGLE, 2, 1, 0.5, 0.7, false},
      {"oblong: its box", APT_OBLONG, 2, 1, 0.95, 0.45, true},
      {"octagon: a circle", APT_OCTAGON, 1, 0, 0.5, 0.5, false},
      {"thermal: circle of the larger size", APT_THERMAL, 1, 2, 0.9, 0, true},
      {"thermal: not its corner", APT_THERMAL, 1, 2, 0.9, 0.9, false},
      {"slit: a circle of X", APT_SLIT, 1, 5, 0.3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    list(0, {entry_of(c.type, c.x, c.y)});
    layer(0, 0);
    pad(0, 30, 30, 0);
    EXPECT_EQ(query_mark(mm(30 + c.cx), mm(30 + c.cy)), c.hit ? 1 : 0);
    EXPECT_EQ(flags_of(0, KIND_PADS), std::vector<int>{c.hit ? REC_QUERIED : 0});
    if (c.hit) {
      EXPECT_EQ(layer_table[0].kind_flags[KIND_PADS] & REC_QUERIED, REC_QUERIED);
    }
  }
}

TEST_F(Marking, DrillHitsAreCirclesOfTheirDiameter) {
  rack({1.0});
  layer(0, RACK_SET);
  pad(0, 30, 30, 0);
  EXPECT_EQ(query_mark(mm(30.5), mm(30.5)), 0);
  EXPECT_EQ(query_mark(mm(30.3), mm(30.3)), 1);
}

TEST_F(Marking, TracesGetTheBitsOfTheEndsInTheBox) {
  // A 0.2 mm round pen widens the box by 0.1 mm.
  list(0, {entry_of(APT_ROUND, 0.2)});
  layer(0, 0);
  trace(0, 20, 20, 30, 20, 0);  // start in the window
  trace(0, 10, 25, 22, 25, 0);  // end in the window
  trace(0, 21, 19, 23, 21, 0);  // both ends in it
  trace(0, 15, 23, 25, 23, 0);  // crosses it
  trace(0, 15, 40, 25, 40, 0);  // passes above
  trace(0, 15, 18.12, 25, 18.12, 0);  // below the window, but its pen reaches in
  trace(0, 21, 30, 30, 21, 0);  // the diagonal passes by the window's corner
  mark_window_ready({mm(18.2), mm(18.2), mm(24), mm(26)});
  EXPECT_EQ(query_mark(0, 0), 5);
  EXPECT_EQ(flags_of(0, KIND_TRACES),
            (std::vector<int>{0x30, 0x50, 0x70, 0x70, 0x00, 0x70, 0x00}));
  EXPECT_EQ(query_marked(KIND_TRACES), 5);
  EXPECT_EQ(query_marked(KIND_PADS), 0);
}

TEST_F(Marking, ArcsAreHitWhereTheirSweepCrossesTheBox) {
  list(0, {entry_of(APT_DRAW, 0)});
  layer(0, 0);
  // Counter-clockwise quarter from (30, 20) to (20, 30) about (20, 20).
  arc(0, 20, 20, 30, 20, 20, 30, 0, false);
  // The clockwise three quarters from (30, 20) to (20, 30).
  arc(0, 20, 20, 30, 20, 20, 30, 0, true);
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    std::vector<int> flags;  // both halves of both arcs: the first half carries the mark
  };
  const Case cases[] = {
      {"the 45 degree point: the quarter only", 26.5, 26.5, 28, 28, {0x70, 0, 0, 0}},
      {"the 225 degree point: the three quarters only", 12, 12, 13.5, 13.5, {0, 0, 0x70, 0}},
      {"the start point: both", 29.5, 19.5, 31, 20.5, {0x30, 0, 0x30, 0}},
      {"inside the circle, off the arc", 19, 19, 21, 21, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mark_window_ready({mm(c.x1), mm(c.y1), mm(c.x2), mm(c.y2)});
    query_mark(0, 0);
    EXPECT_EQ(flags_of(0, KIND_TRACES), c.flags);
  }
}

TEST_F(Marking, WindowMarkingInEachEditingMode) {
  list(0, {entry_of(APT_ROUND, 0.5)});
  layer(0, 0);
  layer(1, 0);
  layer_table[1].offset_x = mm(5);
  pad(0, 20, 20, 0);
  pad(0, 40, 40, 0);  // outside
  trace(0, 19, 19, 21, 19, 0);
  pad(1, 16, 21, 0);  // at 21, 21 with the offset
  copy_at(0, 20, 20);
  copy_at(0, 30, 30);
  const world_box window = {mm(18), mm(18), mm(23), mm(23)};
  struct Case {
    int mode;
    long total;
    std::vector<int> pads0, traces0, pads1;
  };
  const Case cases[] = {
      {EDIT_PADS, 2, {0x10, 0}, {0}, {0x10}},
      {EDIT_TRACES, 1, {0, 0}, {0x70}, {0}},
      {EDIT_BOTH, 3, {0x10, 0}, {0x70}, {0x10}},
      // The origins: layer 0's own data at (0, 0) and layer 1's at its
      // offset (5, 0) lie outside; layer 0's copy at (20, 20) is inside.
      {EDIT_COPIES, 1, {0, 0}, {0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    set_editing_mode(c.mode);
    mark_window_ready(window);
    EXPECT_EQ(query_mark(0, 0), c.total);
    EXPECT_EQ(flags_of(0, KIND_PADS), c.pads0);
    EXPECT_EQ(flags_of(0, KIND_TRACES), c.traces0);
    EXPECT_EQ(flags_of(1, KIND_PADS), c.pads1);
    EXPECT_EQ(edit_state.marking_state, MARK_WINDOW_READY | MARK_WINDOW_MARKED);
    EXPECT_EQ(edit_state.marked_present, MARK_WINDOW_MARKED);
    EXPECT_EQ(edit_state.marked_window.x2, mm(23));
  }
  // The copies mode marked the copy node, not the layer's own node.
  EXPECT_EQ(layer_table[0].node.flags & REC_QUERIED, 0);
  EXPECT_EQ(layer_table[0].node_flags & REC_QUERIED, REC_QUERIED);
  set_editing_mode(EDIT_BOTH);
  clear_marks();
  EXPECT_EQ(layer_table[0].node_flags & REC_QUERIED, 0);
}

TEST_F(Marking, InvisibleAperturesAreNeitherMarkedNorFound) {
  aperture_entry hidden = entry_of(APT_ROUND, 1);
  hidden.type_byte |= APERTURE_INVISIBLE;
  list(0, {entry_of(APT_ROUND, 1), hidden});
  layer(0, 0);
  pad(0, 20, 20, 1);
  trace(0, 19, 20, 21, 20, 1);
  pad(0, 25, 20, 0);
  EXPECT_EQ(query_mark(mm(20), mm(20)), 0);
  EXPECT_EQ(flags_of(0, KIND_PADS), (std::vector<int>{0, 0}));
  const nearest_result r = find_nearest(mm(20), mm(20), EDIT_BOTH);
  EXPECT_EQ(r.x, mm(25));
  // Invisible drills likewise.
  rack({1.0, 1.0});
  uint8_t* rk = aperture_set(RACK_SET);
  rack_entry_at(rk, 0)[RKE_TYPE] |= RACK_INVISIBLE;
  layer(1, RACK_SET);
  pad(1, 30, 30, 0);
  EXPECT_EQ(query_mark(mm(30), mm(30)), 0);
  EXPECT_EQ(find_nearest(mm(30), mm(30), EDIT_BOTH).x, mm(25));
}

TEST_F(Marking, HiddenLayersAreNotMarkedAndLoseOldMarks) {
  list(0, {entry_of(APT_ROUND, 1)});
  layer(0, 0);
  pad(0, 20, 20, 0);
  ASSERT_EQ(query_mark(mm(20), mm(20)), 1);
  // Stale marks that clear_marks would not know about (a restored work
  // file) go with the next query of the hidden layer.
  layer_table[0].flags &= static_cast<uint8_t>(~LAYER_SHOWN);
  EXPECT_EQ(query_mark(mm(20), mm(20)), 0);
  EXPECT_EQ(flags_of(0, KIND_PADS), std::vector<int>{0});
  EXPECT_EQ(messages_.texts().back(), "Nothing marked");
}

TEST_F(Marking, DeletedAndSuppressedRecordsAreNotMarked) {
  list(0, {entry_of(APT_ROUND, 1)});
  layer(0, 0);
  pad(0, 20, 20, 0, REC_DELETED);
  pad(0, 20, 20, 0, REC_SUPPRESSED);
  pad(0, 20, 20, 0);
  EXPECT_EQ(query_mark(mm(20), mm(20)), 1);
  EXPECT_EQ(flags_of(0, KIND_PADS), (std::vector<int>{REC_DELETED, REC_SUPPRESSED, REC_QUERIED}));
}

TEST_F(Marking, APointQueryForgetsAnOldMarkedWindow) {
  list(0, {entry_of(APT_ROUND, 1)});
  layer(0, 0);
  pad(0, 20, 20, 0);
  mark_window_ready({mm(19), mm(19), mm(21), mm(21)});
  ASSERT_EQ(query_mark(0, 0), 1);
  EXPECT_EQ(query_mark(mm(20), mm(20)), 1);
  EXPECT_EQ(edit_state.marking_state, 0);
  EXPECT_EQ(edit_state.marked_present, 0);
  EXPECT_EQ(edit_state.query_window.x1, mm(20));
  EXPECT_EQ(edit_state.queried_layers[KIND_PADS], 1);
}

TEST_F(Marking, EveryEditDropsTheMarks) {
  list(0, {entry_of(APT_ROUND, 1)});
  layer(0, 0);
  pad(0, 20, 20, 0);
  trace(0, 19, 20, 21, 20, 0);
  ASSERT_EQ(query_mark(mm(20), mm(20)), 2);
  enable({});
  int discards = 0;
  static int* counter;
  counter = &discards;
  edit_discard_set_hook([]() { ++*counter; });
  edit_begin();
  EXPECT_EQ(flags_of(0, KIND_PADS), std::vector<int>{0});
  EXPECT_EQ(flags_of(0, KIND_TRACES), std::vector<int>{0});
  EXPECT_EQ(query_marked(KIND_PADS) + query_marked(KIND_TRACES), 0);
  EXPECT_EQ(layer_table[0].kind_flags[KIND_TRACES] & 0x70, 0);
  EXPECT_EQ(layer_table[0].edited & 3, 3);
  EXPECT_EQ(discards, 1);
}

}  // namespace
