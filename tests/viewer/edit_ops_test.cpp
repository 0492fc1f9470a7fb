// Whole-layer edits: rotations and mirrors that come back to the same
// records, Undo and Undo of Undo, R90 partners, arcs, offsets that leave the
// records alone, the layers enabled for editing, the coordinate range, and
// the helpers of the forms.
#include <gtest/gtest.h>

#include "data/aperture_sets.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "tests/viewer/edit_fixture.h"
#include "viewer/edit_ops.h"
#include "viewer/mark_items.h"

namespace {

// Drives the edit calls directly on small hand-built layers and judges them by comparing text
// snapshots or by decoding single records. Most tests fill layers, enable some of them for
// editing, apply an edit, then check the records, the layer table and the shared edit_state that
// Undo works from. World coordinates are a layer's data coordinates plus its offset, so a layer
// with an offset shows whether an edit converts its centre or axis. An edit returns 1 when done
// and -1 when refused; a refused one must leave both the records and the undo state untouched.
class Edits : public EditTest {
 protected:
  // Two shown layers with pads, traces and arcs; layer 2 has an offset and
  // is drawn with the drill rack.
  void board() {
    // The r90 field holds the list position of the aperture to use after a quarter turn: wide (0)
    // and tall (1) name each other, and round (2) names itself.
    aperture_entry wide = entry_of(APT_RECTANGLE, 1, 0.5);
    wide.r90 = 1;
    aperture_entry tall = entry_of(APT_RECTANGLE, 0.5, 1);
    tall.r90 = 0;
    aperture_entry round = entry_of(APT_ROUND, 0.2);
    round.r90 = 2;
    list(0, {wide, tall, round});
    rack({0.8, 1.2});
    layer(0, 0);
    layer(1, RACK_SET);
    layer_table[1].offset_x = mm(3);
    layer_table[1].offset_y = mm(-2);
    pad(0, 12, 14, 0);
    pad(0, -5, 7.5, 1);
    // The deleted pad keeps its place in the block as the third pad record, so edits and snapshots
    // must cope with it too.
    pad(0, 20, 20, 2, REC_DELETED);
    trace(0, 1, 2, 30, 4, 2);
    arc(0, 20, 20, 25, 20, 20, 25, 2, true);
    arc(0, -3, 4, -1, 4, -1, 4, 2, false);
    pad(1, 30, 31, 0);
    pad(1, 33, 35, 1);
    trace(1, 30, 31, 33, 35, 1);
    enable({0, 1});
    ASSERT_EQ(edit_state.edit_enabled_count, 2);
    // Extents as rebuilt from the records (a deleted record widened them
    // when it was stored).
    for (int l : {0, 1}) {
      layer_table[l].extents_stale = 1;
      recompute_extents(l, 1);
    }
  }
};

// The block and record lines of a snapshot, without the layer lines.
std::string data_lines(const std::string& snapshot) {
  // Needs a snapshot whose last line ends in a newline; otherwise find gives npos, start wraps
  // round to 0 and the loop begins again.
  std::string out;
  size_t start = 0;
  while (start < snapshot.size()) {
    const size_t end = snapshot.find('\n', start);
    const std::string line = snapshot.substr(start, end - start + 1);
    // rfind with position 0 can match only at the start of the line, so this is a prefix test and
    // a "layer" further along does not drop the line.
    if (line.rfind("layer", 0) != 0) out += line;
    start = end + 1;
  }
  return out;
}

TEST_F(Edits, FourQuarterTurnsAndTwoMirrorsGiveBackTheRecords) {
  board();
  const std::string before = snapshot();
  for (int choice : {ROTATE_90, ROTATE_MINUS_90}) {
    SCOPED_TRACE(choice);
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(rotate_apply(choice, mm(7), mm(-3)), 1);
      // Only the fourth turn closes the circle; after each of the first three the records must
      // still differ, or an edit that does nothing would pass.
      if (i < 3) {
        EXPECT_NE(snapshot(), before);
      }
    }
    EXPECT_EQ(snapshot(), before);
  }
  for (int i = 0; i < 2; ++i) ASSERT_EQ(rotate_apply(ROTATE_180, mm(1), mm(2)), 1);
  EXPECT_EQ(snapshot(), before);
  // Axis 0 mirrors X and axis 1 mirrors Y. About world X = 4.5, layer 1 gets x' = 9 - x, so its
  // pad at 12 goes to -3 and back; layer 2, offset by 3, has its axis at data X = 1.5 and gets x'
  // = 3 - x.
  for (int axis : {0, 1}) {
    SCOPED_TRACE(axis);
    ASSERT_EQ(mirror_apply(axis, mm(4.5)), 1);
    EXPECT_NE(snapshot(), before);
    ASSERT_EQ(mirror_apply(axis, mm(4.5)), 1);
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(Edits, UndoRestoresTheRecordsExactlyAndASecondUndoRedoes) {
  board();
  const std::string before = snapshot();
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; a case that needs a
    // local variable would not convert.
    int (*edit)();
  };
  const Case cases[] = {
      {"rotate 90", [] { return rotate_apply(ROTATE_90, mm(7), mm(-3)); }},
      {"rotate 180", [] { return rotate_apply(ROTATE_180, mm(7), mm(-3)); }},
      {"rotate -90", [] { return rotate_apply(ROTATE_MINUS_90, mm(-1), mm(5)); }},
      {"mirror X", [] { return mirror_apply(0, mm(10)); }},
      {"mirror Y", [] { return mirror_apply(1, mm(-10)); }},
      {"offset", [] { return offset_apply(mm(2), mm(-1.5)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.edit(), 1);
    const std::string edited = snapshot();
    EXPECT_NE(edited, before);
    EXPECT_EQ(undo_edit(), 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(undo_edit(), 1);
    EXPECT_EQ(snapshot(), edited);
    // The third Undo reverses the redo, so the next case starts from the same records and can be
    // compared with the same "before".
    EXPECT_EQ(undo_edit(), 1);
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(Edits, UndoWithNothingToUndo) {
  board();
  EXPECT_EQ(undo_edit(), 0);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"can't undo"});
}

TEST_F(Edits, QuarterTurnsAboutTheOrigin) {
  list(0, {entry_of(APT_ROUND, 0.1)});
  layer(0, 0);
  // Stored directly in raw units instead of through the mm helper, which keeps the expected
  // results whole and easy to read.
  ASSERT_NE(store_record(0, 1000, 0, 0, 0, 0, KIND_PADS, 0, 1), nullptr);
  enable({0});
  struct Case {
    int choice;
    int32_t x, y;
  };
  // A positive quarter turn is counter-clockwise, (x, y) to (-y, x), so (1000, 0) becomes (0,
  // 1000).
  const Case cases[] = {{ROTATE_90, 0, 1000}, {ROTATE_180, -1000, 0}, {ROTATE_MINUS_90, 0, -1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    ASSERT_EQ(rotate_apply(c.choice, 0, 0), 1);
    const auto* b = static_cast<const uint8_t*>(block_map(&layer_table[0].first_block[0], 0));
    const pad_record p = decode_pad(block_record(b, KIND_PADS, 0));
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    // Puts the pad back at (1000, 0); without it the turns would add up from case to case.
    ASSERT_EQ(undo_edit(), 1);
  }
}

TEST_F(Edits, QuarterTurnsTakeTheR90PartnerExceptOnDrillLayers) {
  board();
  ASSERT_EQ(rotate_apply(ROTATE_90, 0, 0), 1);
  // Layer 1: wide <-> tall; the round keeps its own position.
  const auto* b = static_cast<const uint8_t*>(block_map(&layer_table[0].first_block[0], 0));
  EXPECT_EQ(block_record(b, KIND_PADS, 0)[REC_APERTURE], 1);
  EXPECT_EQ(block_record(b, KIND_PADS, 1)[REC_APERTURE], 0);
  EXPECT_EQ(block_record(b, KIND_PADS, 2)[REC_APERTURE], 2);
  const auto* d = static_cast<const uint8_t*>(block_map(&layer_table[1].first_block[0], 0));
  // The drill layer's pads used positions 0 and 1 before the turn and must still do so: position
  // numbers there refer to the rack, not to list 0 with its partners.
  EXPECT_EQ(block_record(d, KIND_PADS, 0)[REC_APERTURE], 0);
  EXPECT_EQ(block_record(d, KIND_PADS, 1)[REC_APERTURE], 1);
  // A half turn does not swap partners, so the first pad stays at position 1, where the quarter
  // turn above left it.
  ASSERT_EQ(rotate_apply(ROTATE_180, 0, 0), 1);
  b = static_cast<const uint8_t*>(block_map(&layer_table[0].first_block[0], 0));
  EXPECT_EQ(block_record(b, KIND_PADS, 0)[REC_APERTURE], 1);
}

TEST_F(Edits, MirrorXTurnsAClockwiseArcCounterClockwise) {
  list(0, {entry_of(APT_ROUND, 0.1)});
  layer(0, 0);
  layer_table[0].offset_x = mm(1);
  arc(0, 20, 20, 25, 20, 20, 25, 0, true);
  enable({0});
  // About world X = 11: data X = 10, so x' = 20 - x.
  ASSERT_EQ(mirror_apply(0, mm(11)), 1);
  const auto* b = static_cast<const uint8_t*>(block_map(&layer_table[0].first_block[1], 0));
  // An arc takes two consecutive trace records. The first has ARC_MARK in y1 and carries the
  // centre X and the start point; the second has it in x1 and carries the centre Y and the end
  // point, with the direction in its aperture field.
  const trace_record first = decode_trace(block_record(b, KIND_TRACES, 0));
  const trace_record second = decode_trace(block_record(b, KIND_TRACES, 1));
  EXPECT_EQ(first.x1, 0);             // centre X
  EXPECT_EQ(first.y1, ARC_MARK);
  // The start X of 25 becomes 20 - 25 = -5, while the Y values stay. Mirroring one axis reverses
  // the sweep, so the direction must flip as well or the arc would run the other way round its
  // circle.
  EXPECT_EQ(first.x2, mm(-5));        // start X
  EXPECT_EQ(first.y2, mm(20));
  EXPECT_EQ(second.x1, ARC_MARK);
  EXPECT_EQ(second.y1, mm(20));       // centre Y
  EXPECT_EQ(second.x2, 0);            // end X
  EXPECT_EQ(second.y2, mm(25));
  EXPECT_EQ(second.aperture, 0);      // counter-clockwise
  EXPECT_EQ(layer_table[0].extents_stale, 1);
}

TEST_F(Edits, OffsetChangesOnlyTheLayerOffsets) {
  board();
  const std::string before = snapshot();
  ASSERT_EQ(offset_apply(mm(2), mm(-1)), 1);
  EXPECT_EQ(layer_table[0].offset_x, mm(2));
  EXPECT_EQ(layer_table[0].offset_y, mm(-1));
  // Offsets add to what the layer already has: 3 + 2 = 5 and -2 - 1 = -3.
  EXPECT_EQ(layer_table[1].offset_x, mm(5));
  EXPECT_EQ(layer_table[1].offset_y, mm(-3));
  // Only the offsets differ: the blocks and records are the same bytes.
  EXPECT_NE(snapshot(), before);
  EXPECT_EQ(data_lines(snapshot()), data_lines(before));
  // The extents are rebuilt from the records, which an offset leaves alone, so they stay valid; a
  // mirror has to mark them stale.
  EXPECT_EQ(layer_table[0].extents_stale, 0);
  EXPECT_EQ(edit_state.last_edit, EDIT_OFFSET);
  ASSERT_EQ(undo_edit(), 1);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Edits, TheLayersEnabledForEditing) {
  board();
  layer(2, 0);
  pad(2, 1, 1, 0);
  layer(3, 0);
  pad(3, 1, 1, 0);
  layer_table[3].flags &= static_cast<uint8_t>(~LAYER_SHOWN);
  struct Case {
    const char* what;
    std::vector<int> list;
    std::vector<int> enabled;
  };
  // The lists hold table indexes from 0, while the text counts layers from 1, so "not 2" leaves
  // out index 1. Index 3 is asked for in two cases but is hidden, and must not be enabled.
  const Case cases[] = {
      {"empty text: none", {}, {}},
      {"all: exactly the shown layers", {0, 1, 2, 3, 4, 5}, {0, 1, 2}},
      {"not 2", {0, 2, 3, 4}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enable(c.list);
    std::vector<int> enabled;
    // Goes through the whole table, so a flag set on a layer outside the list would show up too.
    for (int l = 0; l < LAYER_COUNT; ++l) {
      if (layer_table[l].flags & LAYER_EDIT_ENABLED) enabled.push_back(l);
    }
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(edit_state.edit_enabled_count, static_cast<int>(c.enabled.size()));
  }
  // With none enabled an edit changes nothing, but counts as work done.
  enable({});
  const std::string before = snapshot();
  // Cleared so that the bits checked at the end come from the edit and not from filling the layer.
  layer_table[0].edited = 0;
  edit_begin();
  EXPECT_EQ(rotate_apply(ROTATE_90, 0, 0), 1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(layer_table[0].edited & 3, 3);
}

TEST_F(Edits, ALayerWithoutItsApertureSetIsNeitherShownNorEditable) {
  board();
  aperture_set_install(0, nullptr);
  EXPECT_EQ(edit_state_normalise(0), 0);
  // Losing the set takes away the shown and edit-enabled flags but not the data. The recount then
  // finds only layer 2, which uses the rack, and none once that is hidden.
  EXPECT_EQ(layer_table[0].flags, LAYER_HOLDS_DATA);
  EXPECT_EQ(recount_edit_enabled(1), 1);
  layer_table[1].flags &= static_cast<uint8_t>(~LAYER_SHOWN);
  EXPECT_EQ(recount_edit_enabled(1), 0);
}

TEST_F(Edits, EditsThatWouldLeaveTheCoordinateRangeAreRefusedWhole) {
  list(0, {entry_of(APT_ROUND, 0.1)});
  layer(0, 0);
  layer(1, 0);
  pad(0, 10, 10, 0);
  pad(1, 2100, 0, 0);
  pad(1, 0, 0, 0);
  enable({0, 1});
  // Gives Undo something to hold, so the refusals below can be shown not to disturb it. Layer 2's
  // pads go from (2100, 0) to (2, 2100) and from (0, 0) to (2, 0), which is where the cases start.
  ASSERT_EQ(rotate_apply(ROTATE_90, mm(1), mm(1)), 1);
  const std::string before = snapshot();
  const edit_state_record state = edit_state;
  struct Case {
    const char* what;
    int (*edit)();
    const char* message;
  };
  // Layer 2's results would be Y = -200 - 2100 = -2300 mm for the half turn, 2200 - 0 = 2200 mm
  // for the mirror and 2100 + 100 = 2200 mm for the offset. The mirror would also put layer 1 at
  // 2200 - 10 = 2190 mm, yet the message names layer 2.
  const Case cases[] = {
      {"rotate about a far centre",
       [] { return rotate_apply(ROTATE_180, 0, mm(-100)); },
       "rotating would move data of layer 2 beyond the coordinate range - nothing rotated"},
      {"mirror about a far axis", [] { return mirror_apply(1, mm(1100)); },
       "mirroring would move data of layer 2 beyond the coordinate range - nothing mirrored"},
      {"offset past the end", [] { return offset_apply(0, mm(100)); },
       "offset would move layer 2 beyond the coordinate range - nothing moved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    EXPECT_EQ(c.edit(), -1);
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(edit_state.last_edit, state.last_edit);
    EXPECT_EQ(edit_state.rotation_choice, state.rotation_choice);
    EXPECT_EQ(edit_state.edit_centre_x, state.edit_centre_x);
    EXPECT_EQ(edit_state.edit_centre_y, state.edit_centre_y);
  }
  // Undo still reverses the rotation that was made.
  ASSERT_EQ(undo_edit(), 1);
  const auto* b = static_cast<const uint8_t*>(block_map(&layer_table[1].first_block[0], 0));
  EXPECT_EQ(decode_pad(block_record(b, KIND_PADS, 0)).x, mm(2100));
}

TEST_F(Edits, CoordinatesUpToTheLimitAreAllowed) {
  list(0, {entry_of(APT_ROUND, 0)});
  layer(0, 0);
  ASSERT_NE(store_record(0, 1, 0, 0, 0, 0, KIND_PADS, 0, 1), nullptr);
  enable({0});
  // Mirroring gives x' = 2 * axis - x. With the pad at x = 1, an axis at half gives (limit + 1) -
  // 1, exactly the limit, and one unit further gives limit + 2. Y starts at 0, so there the result
  // is simply twice the axis.
  const int32_t half = (EDIT_COORDINATE_LIMIT + 1) / 2;
  EXPECT_EQ(mirror_apply(0, half + 1), -1);  // would give the limit + 2
  EXPECT_EQ(mirror_apply(0, half), 1);       // gives the limit itself
  const auto* b = static_cast<const uint8_t*>(block_map(&layer_table[0].first_block[0], 0));
  EXPECT_EQ(decode_pad(block_record(b, KIND_PADS, 0)).x, EDIT_COORDINATE_LIMIT);
  EXPECT_EQ(mirror_apply(1, -half), -1);     // Y 0 would become -(the limit + 1)
  EXPECT_EQ(mirror_apply(1, 1 - half), 1);   // -(the limit - 1)
}

TEST_F(Edits, ShiftByDraggingAndTheNearestItemMovesAlong) {
  board();
  edit_state.nearest_valid = 1;
  edit_state.nearest_x = mm(12);
  edit_state.nearest_y = mm(14);
  shift_drag_start(mm(10), mm(10));
  EXPECT_EQ(edit_state.drag_mode, DRAG_SHIFT);
  // edit_begin forgets the nearest item: remember it again as Nearest would.
  edit_state.nearest_valid = 1;
  // The shift is the end point less the start point: (11 - 10, 8 - 10) = (1, -2) mm. The nearest
  // item moves by the same amount, from (12, 14) to (13, 12).
  EXPECT_EQ(shift_drag_end(mm(11), mm(8)), 1);
  EXPECT_EQ(edit_state.drag_mode, DRAG_NONE);
  EXPECT_EQ(layer_table[0].offset_x, mm(1));
  EXPECT_EQ(layer_table[0].offset_y, mm(-2));
  EXPECT_EQ(edit_state.nearest_x, mm(13));
  EXPECT_EQ(edit_state.nearest_y, mm(12));
  EXPECT_EQ(edit_state.last_edit, EDIT_OFFSET);
  EXPECT_EQ(edit_state.last_offset_x, mm(1));
  // The drag has already ended, so a second end finds nothing to do and returns 0.
  EXPECT_EQ(shift_drag_end(0, 0), 0);
}

TEST_F(Edits, AMarkedWindowTurnsAndMovesWithTheData) {
  board();
  edit_state.marked_present = MARK_WINDOW_MARKED;
  edit_state.marked_window = {mm(1), mm(2), mm(3), mm(4)};
  ASSERT_EQ(rotate_apply(ROTATE_90, 0, 0), 1);
  EXPECT_EQ(edit_state.marked_window.x1, mm(-2));
  EXPECT_EQ(edit_state.marked_window.y1, mm(1));
  // The corners are turned one by one and not sorted again: (3, 4) becomes (-4, 3), so x2 is now
  // less than x1. Code that reads the window after a turn can't assume x1 <= x2.
  EXPECT_EQ(edit_state.saved_marked.x2, mm(-4));
  ASSERT_EQ(rotate_apply(ROTATE_180, 0, 0), 1);
  EXPECT_EQ(edit_state.marked_window.x1, mm(-2));  // a half turn leaves it
  ASSERT_EQ(offset_apply(mm(1), 0), 1);
  EXPECT_EQ(edit_state.marked_window.x1, mm(-1));
  ASSERT_EQ(mirror_apply(1, 0), 1);
  EXPECT_EQ(edit_state.marked_window.y1, mm(-1));
}

TEST_F(Edits, DefaultCentresAreSnappedToTheGrid) {
  edit_grid grid;
  grid.snap_grid = 1000;
  grid.user_origin_x = 300;
  grid.user_origin_y = -200;
  struct Case {
    int32_t value;
    int axis;
    int enabled;
    int32_t expected;
  };
  // The value is rounded to the grid counted from the user origin: 1700 - 300 = 1400, rounded to
  // 1000, plus 300 gives 1300. Axis 1 uses the Y origin: 1700 + 200 = 1900, rounded to 2000, less
  // 200 gives 1800. Axis -1 uses no origin. Rounding INT32_MAX up would give 2147484000, more than
  // an int32_t holds, so it must stay as it is.
  const Case cases[] = {
      {1700, 0, 1, 1300},   {1900, 0, 1, 2300},  {1800, 0, 1, 2300},  // a half: away from the origin
      {-1200, 0, 1, -1700}, {-1300, 0, 1, -1700}, {-1000, 0, 1, -700}, {1300, 0, 1, 1300},
      {1700, 1, 1, 1800},   {1700, -1, 1, 2000},  {1700, 0, 0, 1700},
      {INT32_MAX, -1, 1, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(snap_to_grid(c.value, c.axis, c.enabled, grid), c.expected);
  }
  int32_t x, y;
  edit_default_centre(1700, 1700, 1, grid, &x, &y);
  EXPECT_EQ(x, 1300);
  EXPECT_EQ(y, 1800);
  // A marked window takes precedence over the cursor position: the default becomes its middle,
  // with the odd half unit dropped, so 5001 / 2 gives 2500.
  edit_state.marked_present = MARK_WINDOW_MARKED;
  edit_state.marked_window = {0, 0, 5001, 3001};
  edit_default_centre(1700, 1700, 0, grid, &x, &y);
  EXPECT_EQ(x, 2500);
  EXPECT_EQ(y, 1500);
}

TEST_F(Edits, CoordinateFieldCheck) {
  struct Case {
    double value;
    int unit;
    int result;
    double corrected;
  };
  // Unit 1 is mm and 0 is inches. A value out of range is set one whole unit inside the limit,
  // 2147.473647 - 1 = 2146.473647 mm, and keeps its sign. -84 inches is -2133.6 mm, still in
  // range, so it is left alone although a corrected value would be nearer zero.
  const Case cases[] = {
      {2147.0, 1, 0, 2147.0},
      {2148.0, 1, 1, 2146.473647},
      {-2148.0, 1, 1, -2146.473647},
      {100.0, 0, 1, (2147473647.0 - 25400000.0) / 25400000.0},
      {-84.0, 0, 0, -84.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    messages_.clear();
    double v = c.value;
    EXPECT_EQ(coordinate_field_check(&v, c.unit), c.result);
    EXPECT_DOUBLE_EQ(v, c.corrected);
    // The result doubles as the number of messages expected: none when the value is accepted, one
    // when it is corrected.
    EXPECT_EQ(messages_.texts().size(), static_cast<size_t>(c.result));
    if (c.result) {
      EXPECT_EQ(messages_.texts()[0], "Value was out of range - now set at max");
    }
  }
}

TEST_F(Edits, TheEditMenu) {
  const char* labels[] = {"Undo", "Setup", "Offset", "Rotate", "mirror X", "mirror Y"};
  const char keys[] = {'U', 'S', 'O', 'R', 'X', 'Y'};
  // Both arrays need an entry for each menu row, so a row added to the menu must be added here
  // too. The key is the capital letter of its label, which is why "mirror" is in lower case.
  for (int i = 0; i < EDIT_MENU_ROWS; ++i) {
    EXPECT_STREQ(EDIT_MENU[i].label, labels[i]);
    EXPECT_EQ(EDIT_MENU[i].key, keys[i]);
  }
  EXPECT_STREQ(EDIT_MENU[1].help, "change the \"Setup\" information");
}

}  // namespace
