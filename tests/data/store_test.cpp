// Tests of storing records and arcs: blocks, the layer's flags, extents with margins and their
// recomputing.
#include <gtest/gtest.h>

#include <cstring>

#include "data/aperture_margin.h"
#include "data/aperture_sets.h"
#include "data/extents.h"
#include "data/far_table.h"
#include "data/layer_store.h"
#include "platform/memory.h"
#include "tests/data/data_fixture.h"
#include "tests/support/message_capture.h"
#include "core/block_store.h"

namespace {

using StoreTest = DataTest;

// Returns a decoded copy, so the result can still be used after other blocks have been mapped.
block_header header_of(const block_ref& ref) {
  return decode_block_header(static_cast<const uint8_t*>(block_map(&ref, 0)));
}

void expect_box(const extents& e, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y) {
  EXPECT_EQ(e.min_x, min_x);
  EXPECT_EQ(e.min_y, min_y);
  EXPECT_EQ(e.max_x, max_x);
  EXPECT_EQ(e.max_y, max_y);
}

TEST_F(StoreTest, The407thPadStartsASecondBlock) {
  const layer_record& l = layer_table[3];
  for (int i = 0; i < PADS_PER_BLOCK; ++i)
    ASSERT_NE(store_record(3, i, -i, 0, 0, 0, KIND_PADS, 0, 0), nullptr);
  EXPECT_EQ(l.block_count[KIND_PADS], 1);
  EXPECT_EQ(header_of(l.first_block[KIND_PADS]).count, PADS_PER_BLOCK);
  // With a single block both ends of the chain must refer to it; the next pad moves only the last
  // reference on.
  EXPECT_TRUE(l.first_block[KIND_PADS] == l.last_block[KIND_PADS]);

  ASSERT_NE(store_record(3, 7, 8, 0, 0, 0, KIND_PADS, 0, 0), nullptr);
  EXPECT_EQ(l.block_count[KIND_PADS], 2);
  EXPECT_EQ(chain_blocks(3, KIND_PADS), 2);
  EXPECT_EQ(header_of(l.last_block[KIND_PADS]).count, 1);
  auto records = chain_records(3, KIND_PADS);
  ASSERT_EQ(records.size(), 407u);
  pad_record last = decode_pad(records.back().data());
  EXPECT_EQ(last.x, 7);
  EXPECT_EQ(last.y, 8);
  // Record 405 is the last one of the full first block, so starting the second block has not
  // disturbed it.
  EXPECT_EQ(decode_pad(records[405].data()).x, 405);
}

TEST_F(StoreTest, FirstRecordMakesTheLayerHoldDataAndStoringMarksItEdited) {
  layer_record& l = layer_table[0];
  // Set beforehand, so that the clearing by the first trace block can be seen.
  l.holds_arcs = 1;
  EXPECT_EQ(l.flags & LAYER_HOLDS_DATA, 0);
  uint8_t* r = store_record(0, 1, 2, 3, 4, 9, KIND_TRACES, REC_QUERIED, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(l.flags & LAYER_HOLDS_DATA, LAYER_HOLDS_DATA);
  EXPECT_EQ(l.holds_arcs, 0);  // cleared with the first trace block
  EXPECT_EQ(l.edited, 3);
  EXPECT_EQ(l.extents_stale, 3);
  EXPECT_EQ(l.kind_flags[KIND_TRACES], REC_QUERIED);
  EXPECT_EQ(l.kind_flags[KIND_PADS], 0);
  EXPECT_EQ(header_of(l.first_block[KIND_TRACES]).flags, REC_QUERIED);
  // The flags byte and the aperture byte come first, then x1, y1, x2 and y2 as four-byte numbers
  // with the low byte first: 2 + 4 * 4 = 18 bytes.
  const uint8_t expected[TRACE_RECORD_SIZE] = {0x10, 9, 1, 0, 0, 0, 2, 0, 0,
                                               0,    3, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(std::memcmp(r, expected, TRACE_RECORD_SIZE), 0);
}

TEST_F(StoreTest, AnArcNeverTakesTheLastFreeSlot) {
  const layer_record& l = layer_table[1];
  for (int i = 0; i < TRACES_PER_BLOCK - 1; ++i)
    ASSERT_NE(store_record(1, i, 0, i, 1, 0, KIND_TRACES, 0, 0), nullptr);
  // 224 of 225 slots are taken. The arc needs two, so it opens a second block and leaves the last
  // slot of the first one empty.
  uint8_t* first = store_arc(1, 0, 0, 10, 0, 0, 10, 2, 0, 0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(l.block_count[KIND_TRACES], 2);
  EXPECT_EQ(header_of(l.first_block[KIND_TRACES]).count, TRACES_PER_BLOCK - 1);
  EXPECT_EQ(header_of(l.last_block[KIND_TRACES]).count, 2);
  EXPECT_EQ(l.holds_arcs, 1);

  auto records = chain_records(1, KIND_TRACES);
  ASSERT_EQ(records.size(), 226u);
  trace_record a = decode_trace(records[224].data());
  trace_record b = decode_trace(records[225].data());
  // The marks tell the halves apart: ARC_MARK is in y1 of the first half and in x1 of the second.
  // The second half has no need of an aperture and keeps the direction in that byte.
  EXPECT_EQ(a.y1, ARC_MARK);
  EXPECT_EQ(a.aperture, 2);
  EXPECT_EQ(b.x1, ARC_MARK);
  EXPECT_EQ(b.aperture, 0);  // counter-clockwise
  EXPECT_EQ(b.x2, 0);
  EXPECT_EQ(b.y2, 10);

  // With two slots free the arc fills the block exactly.
  for (int i = 0; i < TRACES_PER_BLOCK - 4; ++i)
    ASSERT_NE(store_record(1, i, 0, i, 1, 0, KIND_TRACES, 0, 0), nullptr);
  // The second block holds the first arc and 221 traces, 223 records, so this arc takes slots 223
  // and 224. Being clockwise, it leaves 1 in the aperture byte of its second half.
  ASSERT_NE(store_arc(1, 0, 0, 10, 0, 0, 10, 2, 1, 0, 0), nullptr);
  EXPECT_EQ(l.block_count[KIND_TRACES], 2);
  EXPECT_EQ(header_of(l.last_block[KIND_TRACES]).count, TRACES_PER_BLOCK);
  EXPECT_EQ(decode_trace(chain_records(1, KIND_TRACES).back().data()).aperture, 1);
}

TEST_F(StoreTest, ArcHalvesStayTogetherEvenWhenTheCentreYLooksLikeTheMark) {
  for (int i = 0; i < TRACES_PER_BLOCK - 3; ++i)
    ASSERT_NE(store_record(2, i, 0, i, 1, 0, KIND_TRACES, 0, 0), nullptr);
  // The second half stores the centre's y in y1, so here it has ARC_MARK in both x1 and y1 and
  // also matches the pattern of a first half. The arc must still go into the same block: 222
  // traces and two halves make 224 records.
  ASSERT_NE(store_arc(2, 5, ARC_MARK, 10, 0, 0, 10, 0, 1, 0, 0), nullptr);
  EXPECT_EQ(layer_table[2].block_count[KIND_TRACES], 1);
  EXPECT_EQ(chain_records(2, KIND_TRACES).size(), static_cast<size_t>(TRACES_PER_BLOCK - 1));
}

TEST_F(StoreTest, TraceExtentsIncludeTheRoundApertureMargin) {
  install_list(0, {make_entry(APT_ROUND, 100000)});
  layer_table[0].aperture_set = 0;
  // The final 1 makes storing extend the block's box at once, so the list has to be installed
  // before. Half of 100000 is added on every side of the line from 0 to 1000000.
  ASSERT_NE(store_record(0, 0, 0, 1000000, 0, 0, KIND_TRACES, 0, 1), nullptr);
  expect_box(header_of(layer_table[0].first_block[KIND_TRACES]).box, -50000, -50000, 1050000,
             50000);
  // Rebuilding from the records must give the same box as growing it during storing.
  recompute_extents(0, 1);
  expect_box(layer_table[0].box, -50000, -50000, 1050000, 50000);
  EXPECT_EQ(layer_table[0].extents_stale, 0);
}

// One aperture and the margins expected for it, measured from the aperture's centre; the minimum
// sides are normally negative.
struct MarginCase {
  const char* what;
  aperture_entry entry;
  aperture_margins expected;
};

TEST_F(StoreTest, MarginsForEachApertureType) {
  // A loaded custom aperture: only its 20-byte header's box matters here.
  std::vector<uint8_t> cap(20);
  cap[0] = 0x89;
  // The box lies at offsets 2, 6, 10 and 14 as min x, min y, max x and max y. It is not symmetric,
  // so a swapped or negated side would show.
  put_i32(&cap[2], -300);
  put_i32(&cap[6], -100);
  put_i32(&cap[10], 700);
  put_i32(&cap[14], 200);
  uint32_t cap_ref = far_ref_new(cap.data());
  aperture_entry custom = make_entry(APT_CUSTOM, 0);
  custom.set_file_name("TRI.CAP");
  custom.custom_image = cap_ref;
  aperture_entry cstm_thrm = custom;
  // The invisible bit shares the byte with the type and must not keep the type from being
  // recognised.
  cstm_thrm.type_byte = APT_CSTM_THRM | APERTURE_INVISIBLE;
  aperture_entry unloaded = make_entry(APT_CUSTOM, 0);
  unloaded.set_file_name("GONE.CAP");

  // Sizes are halved toward zero: 101 gives 50 and 7 gives 3. Annulus and thermal use the larger
  // of their two sizes, rectangle and oblong use both, and the 9999 entries show that Y is
  // ignored. For -5 the half is -2, so the minimum sides become 2 and the maximum sides -2.
  const MarginCase cases[] = {
      {"draw", make_entry(APT_DRAW, 101, 9999), {-50, -50, 50, 50}},
      {"round", make_entry(APT_ROUND, 200, 9999), {-100, -100, 100, 100}},
      {"octagon", make_entry(APT_OCTAGON, 300), {-150, -150, 150, 150}},
      {"square", make_entry(APT_SQUARE, 40), {-20, -20, 20, 20}},
      {"slit ignores Y", make_entry(APT_SLIT, 60, 5000), {-30, -30, 30, 30}},
      {"rectangle", make_entry(APT_RECTANGLE, 100, 50), {-50, -25, 50, 25}},
      {"oblong", make_entry(APT_OBLONG, 30, 90), {-15, -45, 15, 45}},
      {"annulus", make_entry(APT_ANNULUS, 100, 300), {-150, -150, 150, 150}},
      {"thermal", make_entry(APT_THERMAL, 500, 300), {-250, -250, 250, 250}},
      {"target", make_entry(APT_TARGET, 7, 3), {-3, -3, 3, 3}},
      {"custom", custom, {-300, -100, 700, 200}},
      {"cstm thrm, invisible", cstm_thrm, {-300, -100, 700, 200}},
      {"custom not loaded", unloaded, {0, 0, 0, 0}},
      {"odd negative halves toward zero", make_entry(APT_ROUND, -5), {2, 2, -2, -2}},
  };
  for (const MarginCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The tested entry stands at position 1 behind a round one of 1000, so a lookup at the wrong
    // position would give 500.
    uint8_t* list = install_list(4, {make_entry(APT_ROUND, 1000), c.entry});
    aperture_margins m = aperture_margin(list, 1);
    EXPECT_EQ(m.min_x, c.expected.min_x);
    EXPECT_EQ(m.min_y, c.expected.min_y);
    EXPECT_EQ(m.max_x, c.expected.max_x);
    EXPECT_EQ(m.max_y, c.expected.max_y);
  }
}

TEST_F(StoreTest, MarginsOfRackNoneUnknownTypesAndTheCache) {
  // A rack holds plain drill sizes: position 1 is 1201, and its half is cut to 600.
  uint8_t* rack = install_rack({800, 1201});
  aperture_margins m = aperture_margin(rack, 1);
  EXPECT_EQ(m.max_x, 600);
  EXPECT_EQ(m.min_y, -600);

  m = aperture_margin(nullptr, 0);  // no list
  EXPECT_EQ(m.max_x, 0);
  EXPECT_EQ(m.min_x, 0);

  aperture_entry drill = make_entry(APT_DRILL, 99999);
  aperture_entry thirteen = make_entry(13, 99999);
  uint8_t* list = install_list(0, {make_entry(APT_SQUARE, 80), drill, thirteen});
  // This call has to come first. The next two types set no margins of their own, so they show the
  // 40 left by the square.
  EXPECT_EQ(aperture_margin(list, 0).max_x, 40);
  EXPECT_EQ(aperture_margin(list, 1).max_x, 40);  // type 12: left as it was
  EXPECT_EQ(aperture_margin(list, 2).max_x, 40);
  EXPECT_EQ(aperture_margin(list, 3).max_x, 0);   // past the end of the list

  // The same position again is not looked up: an entry changed in place is
  // seen only after the cache is forgotten.
  EXPECT_EQ(aperture_margin(list, 0).max_x, 40);
  // aperture_entry_at points into the list itself, so this changes the entry without the margin
  // code being told.
  put_i32(aperture_entry_at(list, 0) + APE_X, 1000);
  EXPECT_EQ(aperture_margin(list, 0).max_x, 40);
  aperture_margin_forget();
  EXPECT_EQ(aperture_margin(list, 0).max_x, 500);
}

TEST_F(StoreTest, PadExtentsUseTheDrillRack) {
  install_rack({1000, 2000});
  layer_table[5].aperture_set = RACK_SET;
  store_record(5, 10000, 20000, 0, 0, 1, KIND_PADS, 0, 1);
  store_record(5, -10000, 0, 0, 0, 0, KIND_PADS, 0, 1);
  // Aperture 1 has size 2000 and reaches 1000 around (10000, 20000); aperture 0 has size 1000 and
  // reaches 500 around (-10000, 0). The box is the union of both, -10500 to 11000 by -500 to
  // 21000.
  expect_box(header_of(layer_table[5].first_block[KIND_PADS]).box, -10500, -500, 11000, 21000);
}

// The numbers are in the order arc_box takes them: centre, start, end. The box is that of the
// curve alone, without any aperture margin.
struct ArcCase {
  const char* what;
  int32_t cx, cy, sx, sy, ex, ey;
  bool clockwise;
  extents box;
};

// A plain TEST is enough, since arc_box works from its arguments and needs no stored layer.
TEST(ArcBox, CountsTheAxisPointsTheSweepPasses) {
  const int32_t r = 1000;
  // The end points always count, and an axis point counts only if the sweep passes it. From (r,0)
  // to (0,-r) clockwise passes none in between, but counter-clockwise it passes 90 and 180 degrees
  // and reaches all four sides. Equal start and end mean a full circle. Points with 600 and 800
  // lie exactly on the radius 1000, so no rounding enters.
  const ArcCase cases[] = {
      {"clockwise quarter (r,0) to (0,-r)", 0, 0, r, 0, 0, -r, true, {0, -r, r, 0}},
      {"counter-clockwise from (r,0) to (0,-r)", 0, 0, r, 0, 0, -r, false, {-r, -r, r, r}},
      {"upper half", 0, 0, r, 0, -r, 0, false, {-r, 0, r, r}},
      {"lower half, clockwise", 0, 0, r, 0, -r, 0, true, {-r, -r, r, 0}},
      {"full circle about (5000,-3000)", 5000, -3000, 5000 + r, -3000, 5000 + r, -3000, false,
       {5000 - r, -3000 - r, 5000 + r, -3000 + r}},
      {"small arc inside a quadrant", 0, 0, 800, 600, 600, 800, false, {600, 600, 800, 800}},
      {"crossing 0 degrees", 0, 0, 600, -800, 600, 800, false, {600, -800, r, 800}},
      {"crossing 90 degrees", 0, 0, 600, 800, -600, 800, false, {-600, 800, 600, r}},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.what);
    extents b = arc_box(c.cx, c.cy, c.sx, c.sy, c.ex, c.ey, c.clockwise);
    expect_box(b, c.box.min_x, c.box.min_y, c.box.max_x, c.box.max_y);
  }
}

TEST_F(StoreTest, ArcExtentsWithMarginsWhenStoredAndWhenRecomputed) {
  const int32_t r = 1000000;
  install_list(2, {make_entry(APT_ROUND, 100)});
  layer_table[7].aperture_set = 2;
  ASSERT_NE(store_arc(7, 0, 0, r, 0, 0, -r, 0, 1, 0, 1), nullptr);
  // The clockwise quarter alone spans 0 to r and -r to 0; the round aperture of 100 adds 50 on
  // each side.
  expect_box(header_of(layer_table[7].first_block[KIND_TRACES]).box, -50, -r - 50, r + 50, 50);
  recompute_extents(7, 0);
  expect_box(layer_table[7].box, -50, -r - 50, r + 50, 50);
}

TEST_F(StoreTest, RecomputeSkipsDeletedSuppressedAndEmptyBlocksAndNotesMarks) {
  // An aperture of size 0 adds no margin, so the box shows the bare coordinates of the counted
  // pads.
  install_list(0, {make_entry(APT_ROUND, 0)});
  layer_table[0].aperture_set = 0;
  store_record(0, 5, 5, 0, 0, 0, KIND_PADS, 0, 0);
  store_record(0, 100, 100, 0, 0, 0, KIND_PADS, REC_DELETED, 0);
  store_record(0, -100, -100, 0, 0, 0, KIND_PADS, REC_SUPPRESSED, 0);
  // With the three pads before them these make 409, so 403 go into the first block and three into
  // the second. Both blocks then hold selected pads, and the marked range runs from the first
  // block to the last.
  for (int i = 0; i < PADS_PER_BLOCK; ++i) store_record(0, 6, 7, 0, 0, 0, KIND_PADS, REC_SELECTED, 0);
  store_record(0, 1, 2, 3, 4, 0, KIND_TRACES, REC_DELETED, 0);  // a block with nothing counted
  recompute_extents(0, 1);
  const layer_record& l = layer_table[0];
  // Only (5, 5) and the pads at (6, 7) count. The deleted pad at 100 and the suppressed one at
  // -100 would have widened the box.
  expect_box(l.box, 5, 5, 6, 7);
  EXPECT_EQ(l.kind_flags[KIND_PADS], REC_DELETED | REC_SUPPRESSED | REC_SELECTED);
  // The flags are gathered from skipped records too, but a deleted record is no mark, so the trace
  // kind has no marked block.
  EXPECT_EQ(l.kind_flags[KIND_TRACES], REC_DELETED);
  EXPECT_TRUE(l.first_marked[KIND_PADS] == l.first_block[KIND_PADS]);
  EXPECT_TRUE(l.last_marked[KIND_PADS] == l.last_block[KIND_PADS]);
  EXPECT_TRUE(block_is_null(l.first_marked[KIND_TRACES]));
  EXPECT_EQ(header_of(l.first_block[KIND_TRACES]).box.max_x, EXTENT_MAX_INIT);
}

TEST_F(StoreTest, RecomputeWithoutTheListLeavesEmptyExtentsAndSaysWhich) {
  message_capture messages;
  layer_table[4].aperture_set = 2;
  store_record(4, 1, 1, 0, 0, 0, KIND_PADS, 0, 0);
  recompute_extents(4, 1);
  // These are the starting extents, with minimum above maximum, so that a first point would
  // replace all four sides. Set 2 is named C because the letters start with A for set 0.
  expect_box(layer_table[4].box, 2147473647, 2147473647, -2147473647, -2147473647);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Aperture List C is not loaded"});
  // The layer stays stale, so a later call can try again once the list is there.
  EXPECT_NE(layer_table[4].extents_stale, 0);

  messages.clear();
  layer_table[4].extents_stale = 0;  // nothing to do when not stale
  recompute_extents(4, 1);
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(StoreTest, ExtentsStopAtTheEndsOfTheCoordinateRange) {
  // The margin is 1000000000. Adding it to INT32_MAX or taking it from INT32_MIN would leave the
  // 32-bit range, so those two sides stop at the limit while the other two move by the full
  // margin.
  install_list(0, {make_entry(APT_ROUND, 2000000000)});
  store_record(0, INT32_MAX, INT32_MIN, 0, 0, 0, KIND_PADS, 0, 1);
  expect_box(header_of(layer_table[0].first_block[KIND_PADS]).box, INT32_MAX - 1000000000,
             INT32_MIN, INT32_MAX, INT32_MIN + 1000000000);
}

// One state of layer 6: the set it uses, whether it claims to hold data, whether that set is
// installed, and the result and messages expected.
struct LoadedCase {
  const char* what;
  int set;
  bool holds_data;
  bool install;
  int expected;
  std::vector<std::string> messages;
};

TEST_F(StoreTest, CheckApertureSetLoaded) {
  std::vector<uint8_t> cap(20);
  aperture_entry loaded = make_entry(APT_CUSTOM, 0);
  loaded.set_file_name("OK.CAP");
  loaded.custom_image = far_ref_new(cap.data());
  aperture_entry first_missing = make_entry(APT_CSTM_THRM, 0);
  first_missing.set_file_name("FIRST.CAP");
  aperture_entry last_missing = make_entry(APT_CUSTOM, 0);
  last_missing.set_file_name("LAST.CAP");

  // A layer without data passes even though its list is missing. In the list with two missing
  // custom apertures only the later one is named, and the loaded one behind it does not hide it.
  const LoadedCase cases[] = {
      {"layer without data", 1, false, false, 1, {}},
      {"list missing", 1, true, false, 0, {"Aperture List B is not loaded"}},
      {"rack missing", RACK_SET, true, false, 0, {"No drill rack loaded"}},
      {"rack loaded", RACK_SET, true, true, 1, {}},
      {"list with a missing custom aperture", 0, true, true, 0,
       {"custom aperture \"LAST.CAP\" in aperture list A is not loaded"}},
      {"list loaded", 9, true, true, 1, {}},
  };
  for (const LoadedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without any set, or a list from an earlier case could make a missing one
    // look loaded.
    aperture_sets_reset();
    if (c.install && c.set == RACK_SET) install_rack({100});
    if (c.install && c.set == 0)
      install_list(0, {first_missing, make_entry(APT_ROUND, 5), last_missing, loaded});
    if (c.install && c.set == 9) install_list(9, {loaded, make_entry(APT_DRAW, 5)});
    layer_table[6].aperture_set = static_cast<int8_t>(c.set);
    layer_table[6].flags = c.holds_data ? LAYER_HOLDS_DATA : 0;
    message_capture messages;
    EXPECT_EQ(check_aperture_set_loaded(6), c.expected);
    EXPECT_EQ(messages.texts(), c.messages);
  }
  // The flag was set by hand with no blocks behind it, so it is taken back before the test ends.
  layer_table[6].flags = 0;
}

// Before a picture is drawn every layer is checked, from the last one to the
// first; the first that fails is the one named.
TEST_F(StoreTest, CheckLayersDrawableNamesTheLastLayerThatCannotBeDrawn) {
  install_list(0, {make_entry(APT_ROUND, 5)});
  layer_table[3].aperture_set = 1;
  layer_table[20].aperture_set = 2;
  layer_table[30].aperture_set = 0;
  // Only the flag is set, which is enough for the check; no records are stored.
  for (int l : {3, 20, 30}) layer_table[l].flags = LAYER_HOLDS_DATA;
  message_capture messages;
  // Layer 30 uses the loaded list A and passes. Layer 20 fails next, and the check stops there:
  // the missing list B of layer 3 brings no second message.
  EXPECT_EQ(check_layers_drawable(), 0);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Aperture List C is not loaded"});
  // Without data layer 20 is passed over, so the check gets as far as layer 3.
  layer_table[20].flags = 0;
  messages.clear();
  EXPECT_EQ(check_layers_drawable(), 0);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Aperture List B is not loaded"});
  layer_table[3].aperture_set = 0;
  messages.clear();
  EXPECT_EQ(check_layers_drawable(), 1);
  EXPECT_TRUE(messages.texts().empty());
  for (int l : {3, 20, 30}) layer_table[l].flags = 0;
}

TEST_F(StoreTest, StoringFailsCleanlyWhenNoMemoryIsLeft) {
  start_store(0, false, 3 * RECORD_BLOCK_SIZE + 100);
  long stored = 0;
  while (store_record(8, 1, 2, 0, 0, 0, KIND_PADS, 0, 0)) ++stored;
  // Three blocks of 406 pads fit. The failed call for a fourth must leave the count and the chain
  // as they were.
  EXPECT_EQ(stored, 3 * PADS_PER_BLOCK);
  EXPECT_EQ(layer_table[8].block_count[KIND_PADS], 3);
  EXPECT_EQ(chain_records(8, KIND_PADS).size(), static_cast<size_t>(stored));
  // The trace chain has no block yet and none can be had, so an arc fails as well.
  EXPECT_EQ(store_arc(8, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0), nullptr);
}

TEST_F(StoreTest, PagedStorageKeepsEveryRecordAcrossTiers) {
  // Four blocks of ordinary memory, eight in expanded memory, the rest swap.
  start_store(2, true, 4 * RECORD_BLOCK_SIZE + 2000);
  const int n = 20 * PADS_PER_BLOCK + 17;
  for (int i = 0; i < n; ++i) {
    // Each pad carries its own check: x is its number, y the negative, the aperture its low byte,
    // and x % 3 its layer. Changing layer and kind at every step makes six chains grow side by
    // side, so blocks in different tiers are in use by turns.
    ASSERT_NE(store_record(i % 3, i, -i, 0, 0, i & 0xFF, KIND_PADS, 0, 0), nullptr) << i;
    ASSERT_NE(store_record(i % 3, i, 1, 2, 3, 0, KIND_TRACES, 0, 0), nullptr) << i;
  }
  // The 8137 pads and as many traces need 60 blocks against room for about 12 in memory, so
  // swapping must have taken place.
  EXPECT_GT(block_store_swap_pages(), 0);
  int seen[3] = {};
  for (int layer = 0; layer < 3; ++layer) {
    auto pads = chain_records(layer, KIND_PADS);
    for (auto& p : pads) {
      pad_record r = decode_pad(p.data());
      EXPECT_EQ(r.x % 3, layer);
      EXPECT_EQ(r.y, -r.x);
      EXPECT_EQ(r.aperture, r.x & 0xFF);
    }
    seen[layer] = static_cast<int>(pads.size());
    EXPECT_EQ(chain_records(layer, KIND_TRACES).size(), pads.size());
  }
  // The per-record checks would not notice a lost pad; the total does.
  EXPECT_EQ(seen[0] + seen[1] + seen[2], n);
}

}  // namespace
