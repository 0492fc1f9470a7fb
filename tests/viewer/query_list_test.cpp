// The query list of a small board (text of the header and rows in mm and
// inch, copies), J to an item, printing, the item bytes; Nearest walking the
// items in order; the editor state in the viewer record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "data/aperture_sets.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "platform/dos_files.h"
#include "tests/viewer/edit_fixture.h"
#include "viewer/edit_state.h"
#include "viewer/mark_items.h"
#include "viewer/nearest.h"
#include "viewer/query_list.h"

namespace {

// Runs the query list, the Nearest search and the byte form of the editor state on small boards
// built in memory. A query first marks items, by a waiting window or by a point; query_list_open
// then collects what is marked, and the header, row, jump and print calls read that list until
// query_list_close empties it. Nearest needs no marks and looks at the shown layers directly. The
// tests work on global layer, view and edit state, so each one sets up its own board or record
// first.
class QueryList : public EditTest {
 protected:
  void board() {
    list(0, {entry_of(APT_ROUND, 0.5), entry_of(APT_RECTANGLE, 2, 1)});
    rack({0.8});
    layer(0, 0, 14);
    layer(1, RACK_SET, 9);
    // The hit stored at 30, 30 must come out at 31, 29, so a listing that left out the layer's
    // offset would fail.
    layer_table[1].offset_x = mm(1);
    layer_table[1].offset_y = mm(-1);
    std::strcpy(layer_table[1].file_name, "BOARD.DRL");
    std::strcpy(layer_table[0].file_name, "BOARD.GBR");
    pad(0, 12.5, 20, 1);
    trace(0, 10, 10, 15, 10, 0);
    // Centre first, then start and end: the list shows the two ends and not the centre.
    arc(0, 20, 20, 22, 20, 20, 22, 0, false);
    pad(1, 30, 30, 0);
  }
  std::vector<std::string> rows(int units) {
    std::vector<std::string> out;
    for (long i = 0; i < query_list_count(); ++i) out.push_back(query_list_row(i, units));
    return out;
  }
};

TEST_F(QueryList, RowsOfASmallBoard) {
  board();
  // While a window is waiting, query_mark goes by the window, so the point 0, 0 passed next does
  // not matter.
  mark_window_ready({mm(5), mm(5), mm(40), mm(40)});
  ASSERT_EQ(query_mark(0, 0), 4);
  ASSERT_EQ(query_list_open(), 1);
  EXPECT_EQ(query_list_header(1), "  2 pads, 2 traces marked:\n    # Lyr Apr  Location (mm  )");
  // Rows run from the higher layer down, with traces before pads within a layer; the pad added
  // first therefore comes last. Layers and apertures are printed one above their indexes.
  EXPECT_EQ(rows(1), (std::vector<std::string>{
                         "    1  2 T1   31.000,29.000",
                         "    2  1 A1   10.000,10.000 <-> 15.000,10.000",
                         "    3  1 A1   22.000,20.000 <-> 20.000,22.000",
                         "    4  1 A2   12.500,20.000",
                     }));
  EXPECT_EQ(query_list_header(0), "  2 pads, 2 traces marked:\n    # Lyr Apr  Location (inch)");
  // 31 mm / 25.4 = 1.22047 inch, shown with four decimals as 1.2205.
  EXPECT_EQ(rows(0), (std::vector<std::string>{
                         "    1  2 T1   1.2205,1.1417",
                         "    2  1 A1   0.3937,0.3937 <-> 0.5906,0.3937",
                         "    3  1 A1   0.8661,0.7874 <-> 0.7874,0.8661",
                         "    4  1 A2   0.4921,0.7874",
                     }));
  // Units 2 are thousandths of an inch: 22 / 25.4 * 1000 = 866.14. The index counts from 0, so
  // index 2 gives the row numbered 3.
  EXPECT_EQ(query_list_row(2, 2), "    3  1 A1   866.14,787.40 <-> 787.40,866.14");
  // A row takes the colour of its item's layer: 9 for the drill hit, 14 for the others.
  EXPECT_EQ(query_list_row_colour(0), 9);
  EXPECT_EQ(query_list_row_colour(3), 14);
  EXPECT_EQ(query_list_row(4, 1), "");
}

TEST_F(QueryList, OnlyWhatIsMarkedIsListedAndJumpGoesToItsPoint) {
  board();
  // No window is waiting, so the point decides. The pad is 1 mm high and reaches up to y = 20.5,
  // so 20.4 still hits it.
  ASSERT_EQ(query_mark(mm(12.5), mm(20.4)), 1);
  ASSERT_EQ(query_list_open(), 1);
  EXPECT_EQ(query_list_header(1), "  1 pads, 0 traces marked:\n    # Lyr Apr  Location (mm  )");
  EXPECT_EQ(rows(1), std::vector<std::string>{"    1  1 A2   12.500,20.000"});
  int32_t x = 0, y = 0;
  // Jump takes the printed number, counted from 1, so in a list of one item both 0 and 2 miss.
  EXPECT_EQ(query_list_jump(1, &x, &y), 1);
  EXPECT_EQ(x, mm(12.5));
  EXPECT_EQ(y, mm(20));
  EXPECT_EQ(query_list_jump(2, &x, &y), 0);
  EXPECT_EQ(query_list_jump(0, &x, &y), 0);
}

TEST_F(QueryList, CopiesAreListedWithTheirFileNames) {
  board();
  copy_at(1, 10, 5);
  set_editing_mode(EDIT_COPIES);
  // The window reaches below zero to take in the origins at 0, 0 and 1, -1. The drill hits
  // themselves, at 31, 29 and 41, 34, lie outside it.
  mark_window_ready({mm(-5), mm(-5), mm(20), mm(20)});
  ASSERT_EQ(query_mark(0, 0), 3);
  ASSERT_EQ(query_list_open(), 1);
  EXPECT_EQ(query_list_header(1),
            "  3 marked:\n     # Lyr Cpy Offset (mm  )         Filename");
  // Copy 0 is the layer at its own offset; copy 1 adds its step to that: 1 + 10 = 11 and -1 + 5 =
  // 4.
  EXPECT_EQ(rows(1), (std::vector<std::string>{
                         "    1   2   0 1.000,-1.000 BOARD.DRL",
                         "    2   2   1 11.000,4.000 BOARD.DRL",
                         "    3   1   0 0.000,0.000 BOARD.GBR",
                     }));
}

TEST_F(QueryList, PrintingAndTheTemporaryFile) {
  // A temporary folder of this test's own.
  const char* old_tmp = std::getenv("TMP");
  // Kept as a string because setenv may invalidate the pointer that getenv returned.
  const std::string saved_tmp = old_tmp ? old_tmp : "";
  // Must come before query_list_open, which puts its file in this folder.
  setenv("TMP", tmp_.path().c_str(), 1);
  ASSERT_EQ(std::string(dos_temp_dir()), tmp_.path());
  board();
  ASSERT_EQ(query_mark(mm(31), mm(29)), 1);
  ASSERT_EQ(query_list_open(), 1);
  const std::string printed = tmp_.file("Q.LST");
  FILE* out = std::fopen(printed.c_str(), "w");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(query_list_print(out, 1), 1);
  std::fclose(out);
  EXPECT_EQ(tmp_.read("Q.LST"),
            "  1 pads, 0 traces marked:\n    # Lyr Apr  Location (mm  )\n"
            "    1  2 T1   31.000,29.000\n");
  // The items live in a file of the temporary folder until the list closes.
  const std::string dir = tmp_.path();
  long files = 0;
  // rfind with position 0 tests for a prefix only, and the comparison adds 1 for each matching
  // name.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    files += e.path().filename().string().rfind("QRY", 0) == 0;
  EXPECT_EQ(files, 1);
  query_list_close();
  files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    files += e.path().filename().string().rfind("QRY", 0) == 0;
  EXPECT_EQ(files, 0);
  EXPECT_EQ(query_list_count(), 0);
  // A variable that was not set before is removed again rather than left empty.
  if (old_tmp) {
    setenv("TMP", saved_tmp.c_str(), 1);
  } else {
    unsetenv("TMP");
  }
}

TEST_F(QueryList, ItemBytes) {
  query_item t;
  t.layer = 34;
  t.kind = QUERY_TRACE;
  t.aperture = 253;
  t.x = -1;
  t.y = 2;
  t.x2 = INT32_MIN;
  t.y2 = INT32_MAX;
  uint8_t image[QUERY_ITEM_SIZE];
  encode_query_item(t, image);
  EXPECT_EQ(image[0], 34);
  EXPECT_EQ(image[2], 253);
  // All bytes of -1 are 0xFF, so this holds for any byte order and shows only that byte 4 belongs
  // to x.
  EXPECT_EQ(image[4], 0xFF);
  const query_item back = decode_query_item(image);
  EXPECT_EQ(back.x2, INT32_MIN);
  EXPECT_EQ(back.y2, INT32_MAX);
  query_item c;
  c.kind = QUERY_COPY;
  c.copy = 7;
  encode_query_item(c, image);
  EXPECT_EQ(decode_query_item(image).copy, 7);
}

class Nearest : public EditTest {};

TEST_F(Nearest, WalksTheItemsInOrder) {
  list(0, {entry_of(APT_ROUND, 0.5)});
  layer(0, 0);
  layer(2, 0);
  layer_table[2].offset_x = mm(10);
  pad(0, 20, 20, 0);
  trace(0, 30, 20, 40, 25, 0);
  arc(0, 50, 20, 52, 20, 50, 22, 0, false);
  pad(2, 10, 40, 0);  // at 20, 40
  struct Case {
    double x, y;        // cursor
    double nx, ny;      // found
    int layer, kind;
  };
  // Pads offer their centre, traces and arcs their two ends. In the last case the arc's centre is
  // 0.5 mm away, yet the end at 50, 22 is expected: it is 1.5 mm away, the start at 52, 20 about
  // 2.06.
  const Case cases[] = {
      {20.3, 19.8, 20, 20, 0, KIND_PADS},   {31, 21, 30, 20, 0, KIND_TRACES},
      {39, 24, 40, 25, 0, KIND_TRACES},     {52, 19, 52, 20, 0, KIND_TRACES},
      {49, 23, 50, 22, 0, KIND_TRACES},     {21, 39, 20, 40, 2, KIND_PADS},
      // The arc's centre is no candidate.
      {50, 20.5, 50, 22, 0, KIND_TRACES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const nearest_result r = find_nearest(mm(c.x), mm(c.y), EDIT_BOTH);
    ASSERT_EQ(r.found, 1);
    EXPECT_EQ(r.x, mm(c.nx));
    EXPECT_EQ(r.y, mm(c.ny));
    EXPECT_EQ(r.layer, c.layer);
    EXPECT_EQ(r.kind, c.kind);
  }
}

TEST_F(Nearest, TiesKeepTheFirstFound) {
  list(0, {entry_of(APT_ROUND, 0.5)});
  layer(0, 0);
  layer(5, 0);
  // Equal distances from (20, 20): layer 6 first, then traces before pads.
  pad(0, 21, 20, 0);
  trace(0, 19, 20, 10, 10, 0);
  pad(5, 20, 21, 0);
  nearest_result r = find_nearest(mm(20), mm(20), EDIT_BOTH);
  EXPECT_EQ(r.layer, 5);
  // Hiding a layer takes its items out of the search. The tie is now between the pad and the
  // trace's start on layer 0, and the trace wins though the pad was added first.
  layer_table[5].flags &= static_cast<uint8_t>(~LAYER_SHOWN);
  r = find_nearest(mm(20), mm(20), EDIT_BOTH);
  EXPECT_EQ(r.layer, 0);
  EXPECT_EQ(r.kind, KIND_TRACES);
  EXPECT_EQ(r.x, mm(19));
}

TEST_F(Nearest, CopyOriginsInTheModeForCopies) {
  list(0, {entry_of(APT_ROUND, 0.5)});
  layer(0, 0);
  layer_table[0].offset_x = mm(2);
  pad(0, 20, 20, 0);
  copy_at(0, 30, 30);
  // The copy's origin, at x = 2 + 30 = 32, is about 8.6 mm from the cursor, the layer's own origin
  // about 34 mm.
  EXPECT_EQ(find_nearest(mm(25), mm(25), EDIT_COPIES).x, mm(32));
  EXPECT_EQ(find_nearest(mm(5), mm(5), EDIT_COPIES).x, mm(2));
  EXPECT_EQ(find_nearest(mm(5), mm(5), EDIT_BOTH).x, mm(22));
}

TEST_F(Nearest, MovesTheCursorAndRecentresWhenItLeftTheWindow) {
  list(0, {entry_of(APT_ROUND, 0.5)});
  layer(0, 0);
  pad(0, 200, 30, 0);
  view_reset();
  // Nanometres per pixel, so a pixel is 0.1 mm here and the pad at x = 200 lies outside the
  // window.
  view_state.view_scale = 100000;
  view_state.view_cx = mm(42);
  view_state.view_cy = mm(34);
  view_state.cursor_x = mm(40);
  view_state.cursor_y = mm(30);
  view_apply();
  // The result is 1 when the view was recentred, 0 when it stayed and -1 when nothing was found.
  EXPECT_EQ(nearest(), 1);
  EXPECT_EQ(view_state.cursor_x, mm(200));
  EXPECT_EQ(view_state.view_cx, mm(200));
  EXPECT_EQ(edit_state.nearest_valid, 1);
  EXPECT_EQ(edit_state.nearest_x, mm(200));
  EXPECT_EQ(nearest(), 0);  // already there, inside the window
  layer_table[0].flags &= static_cast<uint8_t>(~LAYER_SHOWN);
  EXPECT_EQ(nearest(), -1);
  view_reset();
}

TEST(EditStateBytes, FieldsInTheirPlacesOfTheViewerRecord) {
  edit_state_reset();
  layer_store_reset();
  edit_state_record& s = edit_state;
  s.query_window = {1, 2, 3, 4};
  s.nearest_x = -5;
  s.nearest_y = 6;
  s.nearest_valid = 1;
  s.marking_state = 0x18;
  s.marked_present = 0x10;
  s.dragged_window = {7, 8, 9, 10};
  s.marked_window = {11, 12, 13, 14};
  s.last_offset_x = -15;
  s.last_offset_y = 16;
  s.drag_start_x = 17;
  s.drag_start_y = 18;
  s.editing_mode = EDIT_PADS;
  s.selected_layers[1] = 2;
  s.last_edit = EDIT_MIRROR_Y;
  s.rotation_choice = ROTATE_MINUS_90;
  s.edit_centre_x = 19;
  s.edit_centre_y = -20;
  s.saved_marked = {21, 22, 23, 24};
  // This count is kept outside edit_state but goes into the same image, at offset 210; hence the
  // layer store is reset as well.
  add_marked_records(KIND_TRACES, REC_QUERIED, 25);
  uint8_t image[VIEWER_STATE_SIZE];
  std::memset(image, 0xA5, sizeof image);
  encode_edit_state(image);
  struct Field {
    int offset;
    int bytes;
    int64_t value;
  };
  // A window is four 4-byte values, so query_window at 44 has its y2 at 44 + 12 = 56.
  const Field fields[] = {
      {44, 4, 1},    {56, 4, 4},     {92, 4, -5},   {96, 4, 6},    {100, 2, 1},
      {110, 2, 0x18}, {112, 2, 0x10}, {124, 4, 7},  {136, 4, 10},  {140, 4, 11},
      {172, 4, -15}, {176, 4, 16},   {188, 4, 17},  {192, 4, 18},  {196, 2, 0},
      {202, 4, 2},   {206, 4, 0},    {210, 4, 25},  {214, 2, 8},   {216, 2, 2},
      {218, 4, 19},  {222, 4, -20},  {226, 4, 21},  {238, 4, 24},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.offset);
    EXPECT_EQ(f.bytes == 2 ? get_i16(image + f.offset) : get_i32(image + f.offset), f.value);
  }
  // Bytes of the viewer's own fields are left alone.
  EXPECT_EQ(image[0], 0xA5);
  // Bytes 60 and 242 directly follow query_window (44 to 59) and saved_marked (226 to 241), so a
  // write running past either one shows here.
  EXPECT_EQ(image[60], 0xA5);
  EXPECT_EQ(image[242], 0xA5);
  // A copy, because s refers to the global record that the next line clears.
  edit_state_record saved = s;
  edit_state_reset();
  // Cleared so that the 25 expected below can only come from the image.
  clear_marked_records(KIND_TRACES, REC_QUERIED);
  decode_edit_state(image);
  EXPECT_EQ(edit_state.last_edit, EDIT_MIRROR_Y);
  EXPECT_EQ(edit_state.saved_marked.y2, 24);
  EXPECT_EQ(edit_state.dragged_window.x1, saved.dragged_window.x1);
  EXPECT_EQ(marked_record_count(KIND_TRACES, REC_QUERIED), 25);
  EXPECT_EQ(edit_state.editing_mode, EDIT_PADS);
  edit_state_reset();
  layer_store_reset();
}

}  // namespace
