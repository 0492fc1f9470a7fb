// The list operations: new lists, R90, duplicates, sorting with the layers'
// records, copies with adjusted sizes (and grown custom images), editing,
// the list lines and the printed slot names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "data/custom_aperture.h"
#include "data/drill_rack.h"
#include "data/far_table.h"
#include "data/heap.h"
#include "data/layer_store.h"
#include "data/units.h"
#include "tests/data/aperture_list_test_util.h"
#include "tests/support/message_capture.h"
#include "core/messages.h"

namespace {

using OpsTest = ListTest;

// Installs a list made by the list module itself (so that it owns it).
void make_list(int set, const std::vector<bytes>& entries, int units = UNIT_MM) {
  // ASSERT leaves only this helper, so the calling test runs on after a failure here. Growing
  // answers 1 only when the list really becomes longer: the slot must be empty or hold fewer
  // entries, and an empty entries vector fails. The units count only when the slot has no list
  // yet.
  ASSERT_EQ(aperture_list_grow(set, static_cast<int>(entries.size()), units), 1);
  uint8_t* list = aperture_list(set);
  for (size_t p = 0; p < entries.size(); ++p)
    std::memcpy(aperture_entry_at(list, static_cast<int>(p)), entries[p].data(),
                APERTURE_ENTRY_SIZE);
  // Growing marks the list as changed. Clearing the status lets a test see just the flags set by
  // the operation it calls.
  list[SET_STATUS] = 0;
}

// Looks the list up by slot on each call, so it stays usable after an operation that puts another
// block into the slot. The value is signed because E codes are stored as negative numbers.
int16_t field16(int set, int position, int offset) {
  return get_i16(aperture_entry_at(aperture_list(set), position) + offset);
}
int32_t field32(int set, int position, int offset) {
  return get_i32(aperture_entry_at(aperture_list(set), position) + offset);
}
// Reads the codes in position order, so one comparison shows both the length of a list and the
// order of its entries.
std::vector<int> codes_of(int set) {
  std::vector<int> out;
  for (int p = 0; p < set_count(aperture_list(set)); ++p) out.push_back(field16(set, p, APE_CODE));
  return out;
}

// ---- New lists ---------------------------------------------------------------

TEST(NewListCodes, WheelUpTo24ThenRunning) {
  struct row { int count; std::vector<int> codes; };
  const row rows[] = {
      {24, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 70, 71, 20, 21, 22, 23, 24, 25, 26, 27, 28,
            29, 72, 73}},
      {12, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 70, 71}},
      {1, {10}},
      {25, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
            31, 32, 33, 34}},
  };
  // Up to 24 positions the codes follow the wheel: positions 10 and 11 get 70 and 71, position 12
  // goes on with 20, and positions 22 and 23 get 72 and 73. From 25 positions on, the code is
  // simply 10 plus the position.
  for (const row& r : rows) {
    SCOPED_TRACE(r.count);
    std::vector<int> codes;
    for (int p = 0; p < r.count; ++p) codes.push_back(new_list_code(r.count, p));
    EXPECT_EQ(codes, r.codes);
  }
  // The last position of the longest list: 10 + 253 = 263.
  EXPECT_EQ(new_list_code(254, 253), 263);
}

TEST_F(OpsTest, NewListAsksAgainWhenTooManyThenOpensTheEditor) {
  install_list_screens();
  // The answers are used up in order: 300 is above the limit of 254 and is refused, then 24 is
  // taken. That is why the same prompt is expected twice but the message once.
  list_script.numbers = {300, 24};
  message_capture capture;
  EXPECT_EQ(new_aperture_list(4, UNIT_MIL), 1);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"Too many! (254 max)"});
  EXPECT_EQ(list_script.prompts, (std::vector<std::string>{"How many positions in the new list?",
                                                           "How many positions in the new list?"}));
  EXPECT_EQ(list_script.edits, std::vector<int>{4});
  uint8_t* list = aperture_list(4);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(set_count(list), 24);
  EXPECT_EQ(list[SET_UNITS], UNIT_MIL);
  // A new list counts as changed from the start, although nobody has edited it yet.
  EXPECT_EQ(list[SET_STATUS], APERTURE_LIST_CHANGED);
  EXPECT_STREQ(aperture_list_name(4), "UNTITLED");
  // Each fresh entry has its own code as the secondary code, and its R90 link points at itself,
  // which means it has no turned twin.
  for (int p = 0; p < 24; ++p) {
    EXPECT_EQ(field16(4, p, APE_CODE), new_list_code(24, p));
    EXPECT_EQ(field16(4, p, APE_SECONDARY), new_list_code(24, p));
    EXPECT_EQ(field16(4, p, APE_R90), p);
    EXPECT_EQ(aperture_entry_at(list, p)[APE_TYPE], APT_DRAW);
  }
  // The sized call replaces the 24 entries already in the slot, and 254 is the longest list it can
  // be asked for.
  EXPECT_EQ(new_aperture_list_sized(4, 254, UNIT_MM), 1);
  EXPECT_EQ(set_count(aperture_list(4)), 254);
}

TEST_F(OpsTest, NewListAnsweredBelowOneLoadsTheSlotFileAgain) {
  // The file gives the slot a name and two entries, so a reload can be told from a new list by its
  // count.
  write_file("KEEP.APR", apr_file(247, 1, 0, {entry_bytes(APT_ROUND, 0, 10, 10, 0, 5, 0),
                                              entry_bytes(APT_ROUND, 0, 11, 11, 1, 6, 0)}));
  message_capture capture;
  ASSERT_EQ(load_aperture_list(2, "KEEP"), 1);
  install_list_screens();
  // An answer of 0 ends the question without a new list. The call returns 0, yet the slot still
  // holds a list afterwards, and the editor is not opened.
  list_script.numbers = {0};
  EXPECT_EQ(new_aperture_list(2, UNIT_MM), 0);
  ASSERT_NE(aperture_list(2), nullptr);
  EXPECT_EQ(set_count(aperture_list(2)), 2);
  EXPECT_TRUE(list_script.edits.empty());
  // Esc in the number question is the same; a slot that has its name but no
  // list gets the list back from its file.
  release_aperture_list(2);
  // The one scripted number is already used up, so this call gets no answer at all.
  EXPECT_EQ(new_aperture_list(2, UNIT_MM), 0);
  ASSERT_NE(aperture_list(2), nullptr);
  EXPECT_EQ(set_count(aperture_list(2)), 2);
  EXPECT_STREQ(aperture_list_name(2), "KEEP.APR");
  EXPECT_TRUE(capture.texts().empty());
}

// ---- R90 and duplicates ------------------------------------------------------------

TEST_F(OpsTest, R90PairsRectanglesAndOblongsWithTheirTurnedTwins) {
  // The R90 links start at 9, a position outside the list, so a link that was not touched can be
  // told from one that was set. The round entry has the same 100 by 50 as the first rectangle but
  // must take no part in the pairing.
  make_list(0, {entry_bytes(APT_RECTANGLE, 0, 10, 0, 9, 100, 50),
                entry_bytes(APT_ROUND, 0, 11, 0, 9, 100, 50),
                entry_bytes(APT_RECTANGLE, 0, 12, 0, 9, 50, 100),
                entry_bytes(APT_OBLONG, 0, 13, 0, 9, 50, 100),
                entry_bytes(APT_RECTANGLE, 0, 14, 0, 9, 70, 70),
                entry_bytes(APT_RECTANGLE | APERTURE_INVISIBLE, 0, 15, 0, 9, 40, 20),
                entry_bytes(APT_RECTANGLE, 0, 16, 0, 9, 20, 40)});
  // A result of 1 means that the type can be turned, not that a twin was found. Without a twin the
  // link is set to the entry itself and a message names the position counted from 1, so position 3
  // is reported as 4.
  struct row { int position; int result; int r90; const char* message; };
  const row rows[] = {
      {0, 1, 2, nullptr},
      {1, 0, 9, nullptr},
      {2, 1, 0, nullptr},
      {3, 1, 3, "Unable to find suitable R90 code for position 4"},
      {4, 1, 4, nullptr},
      {5, 1, 5, "Unable to find suitable R90 code for position 6"},  // flags count
      {6, 1, 6, "Unable to find suitable R90 code for position 7"},
  };
  // The rows share one list. Position 0 (100 by 50) finds position 2 (50 by 100) and the other way
  // round, position 3 finds no other oblong, and position 4 (70 by 70) is its own twin, so it
  // gives no message.
  for (const row& r : rows) {
    SCOPED_TRACE(r.position);
    message_capture capture;
    EXPECT_EQ(auto_r90(aperture_list(0), r.position), r.result);
    EXPECT_EQ(field16(0, r.position, APE_R90), r.r90);
    if (r.message) {
      EXPECT_EQ(capture.texts(), std::vector<std::string>{r.message});
    } else {
      EXPECT_TRUE(capture.texts().empty());
    }
  }
  message_capture capture;
  // The rows have already set the links, so a run over the whole list finds nothing to change. The
  // status byte is still 0, which also shows that the single calls above do not mark the list.
  EXPECT_EQ(auto_r90_all(0), 0);
  EXPECT_EQ(aperture_list(0)[SET_STATUS], 0);
}

TEST_F(OpsTest, CodeDuplicates) {
  make_list(0, {entry_bytes(APT_ROUND, 0, 10, 0, 0, 1, 0), entry_bytes(APT_ROUND, 0, 11, 0, 0, 1, 0),
                entry_bytes(APT_ROUND, 0, 10, 0, 0, 1, 0), entry_bytes(APT_ROUND, 0, 0, 0, 0, 1, 0),
                entry_bytes(APT_ROUND, 0, 0, 0, 0, 1, 0), entry_bytes(APT_ROUND, 0, -10, 0, 0, 1, 0)});
  const uint8_t* list = aperture_list(0);
  // The count is of the entries beyond the first with that code: 10 is there twice, which gives 1.
  // A code that is missing gives 0, not -1.
  EXPECT_EQ(count_code_duplicates(list, 10), 1);
  EXPECT_EQ(count_code_duplicates(list, 11), 0);
  // Two entries have code 0, but 0 stands for no code and is never a duplicate.
  EXPECT_EQ(count_code_duplicates(list, 0), 0);
  // The sign is part of the code, so E10 does not clash with the two D10 entries.
  EXPECT_EQ(count_code_duplicates(list, -10), 0);
  EXPECT_EQ(count_code_duplicates(list, 12), 0);
}

// ---- Sorting -------------------------------------------------------------------------

class SortTest : public ListTest {
 protected:
  // Each entry has its own X value (1 to 4) and secondary code (100 to 103), so the tests can
  // follow an entry wherever it goes. Entries 0 and 2 link to each other, 1 and 3 to themselves.
  void SetUp() override {
    ListTest::SetUp();
    // Codes 30, 10, 20, 10: sorted, old positions 1, 3, 2, 0 come first.
    make_list(0, {entry_bytes(APT_ROUND, 0, 30, 100, 2, 1, 0),
                  entry_bytes(APT_ROUND, 0, 10, 101, 1, 2, 0),
                  entry_bytes(APT_ROUND, 0, 20, 102, 0, 3, 0),
                  entry_bytes(APT_ROUND, 0, 10, 103, 3, 4, 0)});
    // Layer 2 uses the list under test. Layer 3 uses another list and is there to show that its
    // records stay as they are.
    layer_table[2].aperture_set = 0;
    layer_table[3].aperture_set = 1;
    for (int p = 0; p < 4; ++p) ASSERT_NE(store_record(2, p, 0, 0, 0, p, KIND_PADS, 0, 0), nullptr);
    ASSERT_NE(store_record(2, 7, 0, 0, 0, 7, KIND_PADS, 0, 0), nullptr);  // past the list
    ASSERT_NE(store_record(2, 0, 0, 5, 5, 0, KIND_TRACES, 0, 0), nullptr);
    // An arc is stored as two records, and the second one holds the direction where other records
    // hold the aperture position. The traces of layer 2 therefore read 0, 3, 1, 2, 0 before any
    // change, and only the 0, 3 and 2 in front are positions.
    ASSERT_NE(store_arc(2, 0, 0, 10, 0, 0, 10, 3, 1, 0, 0), nullptr);
    ASSERT_NE(store_arc(2, 0, 0, 10, 0, 0, 10, 2, 0, 0, 0), nullptr);
    ASSERT_NE(store_record(3, 0, 0, 0, 0, 0, KIND_PADS, 0, 0), nullptr);
  }
  // Returns the raw aperture byte of each record in chain order. For the second half of an arc
  // this is the direction, which must not be renumbered.
  std::vector<int> positions(int layer, int kind) {
    std::vector<int> out;
    for (const auto& r : chain_records(layer, kind)) out.push_back(r[REC_APERTURE]);
    return out;
  }
};

TEST_F(SortTest, EntriesLinksAndAttachedRecordsFollow) {
  // With 0 as the second argument the links and secondary codes are carried along. Pads that used
  // 0, 1, 2, 3 must follow their entries, while the pad at 7, which matches no entry, keeps its
  // number.
  EXPECT_EQ(sort_aperture_list(0, 0), 1);
  EXPECT_EQ(codes_of(0), (std::vector<int>{10, 10, 20, 30}));
  EXPECT_EQ(field32(0, 0, APE_X), 2);  // equal codes keep their order
  EXPECT_EQ(field32(0, 1, APE_X), 4);
  // R90 links point at the same entries as before.
  EXPECT_EQ(field16(0, 0, APE_R90), 0);
  // A link needs two steps: the entry moves, and the position it names is translated. Old entry 2
  // linked to 0; it stays at 2, but old entry 0 is now at 3, so its link reads 3.
  EXPECT_EQ(field16(0, 1, APE_R90), 1);
  EXPECT_EQ(field16(0, 2, APE_R90), 3);
  EXPECT_EQ(field16(0, 3, APE_R90), 2);
  // Secondary codes travel with their entries.
  EXPECT_EQ(field16(0, 0, APE_SECONDARY), 101);
  EXPECT_EQ(field16(0, 1, APE_SECONDARY), 103);
  EXPECT_EQ(field16(0, 2, APE_SECONDARY), 102);
  EXPECT_EQ(field16(0, 3, APE_SECONDARY), 100);
  EXPECT_EQ(aperture_list(0)[SET_STATUS] & APERTURE_LIST_CHANGED, APERTURE_LIST_CHANGED);

  // Old positions 0, 1, 2, 3 are now 3, 0, 2, 1.
  EXPECT_EQ(positions(2, KIND_PADS), (std::vector<int>{3, 0, 2, 1, 7}));
  // The arcs' second halves keep their direction bytes (1 and 0).
  EXPECT_EQ(positions(2, KIND_TRACES), (std::vector<int>{3, 1, 1, 2, 0}));
  // The pad on layer 3 also says position 0, but it means another list and must not become 3.
  EXPECT_EQ(positions(3, KIND_PADS), std::vector<int>{0});
}

TEST_F(SortTest, ResettingTheLinks) {
  // With 1 as the second argument the old links and secondary codes are dropped, and both fields
  // are set to the new position of the entry.
  EXPECT_EQ(sort_aperture_list(0, 1), 1);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(field16(0, p, APE_SECONDARY), p);
    EXPECT_EQ(field16(0, p, APE_R90), p);
  }
}

TEST_F(SortTest, ASortedListIsLeftAlone) {
  ASSERT_EQ(sort_aperture_list(0, 0), 1);
  // The first sort marked the list as changed. The mark is cleared so that the byte comparison
  // below would show it coming back.
  aperture_list(0)[SET_STATUS] = 0;
  bytes before = list_bytes(0);
  std::vector<int> pads = positions(2, KIND_PADS);
  // Nothing has to move, so the call returns 0 and does nothing else: even the request to reset
  // the links is ignored, and the records are not renumbered.
  EXPECT_EQ(sort_aperture_list(0, 1), 0);
  EXPECT_EQ(list_bytes(0), before);
  EXPECT_EQ(positions(2, KIND_PADS), pads);
  // The rack's slot is turned down with the same 0 as a list that is already in order.
  EXPECT_EQ(sort_aperture_list(RACK_SET, 0), 0);
}

// Add and Remove move entries: the attached layers' records and the R90
// links move with them, so every pad and trace keeps its aperture; the
// records of a removed aperture are kept at POSITION_NONE.
TEST_F(SortTest, AddingAnEntryMovesTheRecordsAndLinksBehindIt) {
  // Four records hold a 0 at that place: a pad, a trace, the second half of an arc on layer 2, and
  // a pad on layer 3. Only the first two really use this entry.
  EXPECT_EQ(count_aperture_uses(0, 0), 2);  // a pad and a trace; second halves do not count
  EXPECT_EQ(count_aperture_uses(0, 2), 2);  // a pad and an arc
  // The new entry takes position 1, so everything from old position 1 on moves up by one while
  // position 0 stays.
  ASSERT_EQ(insert_aperture_entry(0, 1), 1);
  EXPECT_EQ(codes_of(0), (std::vector<int>{30, 0, 10, 20, 10}));
  // The position past the list moves as well, from 7 to 8.
  EXPECT_EQ(positions(2, KIND_PADS), (std::vector<int>{0, 2, 3, 4, 8}));
  // From 0, 3, 1, 2, 0 the arcs go from 3 to 4 and from 2 to 3. The 1 in the middle is a direction
  // and stays, although a position 1 would have become 2.
  EXPECT_EQ(positions(2, KIND_TRACES), (std::vector<int>{0, 4, 1, 3, 0}));
  EXPECT_EQ(positions(3, KIND_PADS), std::vector<int>{0});  // another list's layer
  const std::vector<int> r90 = {field16(0, 0, APE_R90), field16(0, 1, APE_R90), field16(0, 2, APE_R90),
                                field16(0, 3, APE_R90), field16(0, 4, APE_R90)};
  EXPECT_EQ(r90, (std::vector<int>{3, 0, 2, 0, 4}));  // the new entry is a zero entry
  // Rewriting the records of an attached layer also marks its extents as stale.
  EXPECT_EQ(layer_table[2].extents_stale, 3);
}

TEST_F(SortTest, RemovingAnEntryKeepsItsRecordsWithoutAnAperture) {
  {
    // No answers are scripted, so the second argument answers the question about removing with
    // yes.
    message_capture capture({}, 1);
    ASSERT_EQ(remove_aperture_entry(0, 2), 1);
  }
  EXPECT_EQ(codes_of(0), (std::vector<int>{30, 10, 10}));
  // Position 2 is gone and 3 closes the gap. The 7 past the end of the list stays as it is here,
  // unlike when an entry is added.
  EXPECT_EQ(positions(2, KIND_PADS), (std::vector<int>{0, 1, POSITION_NONE, 2, 7}));
  // The arc that used 3 now uses 2, and the arc that used 2 has no aperture. Both directions, 1
  // and 0, are kept.
  EXPECT_EQ(positions(2, KIND_TRACES), (std::vector<int>{0, 2, 1, POSITION_NONE, 0}));
  EXPECT_EQ(positions(3, KIND_PADS), std::vector<int>{0});
  // Entry 0 turned into the removed one: now into itself; 3 moved to 2.
  EXPECT_EQ(field16(0, 0, APE_R90), 0);
  EXPECT_EQ(field16(0, 1, APE_R90), 1);
  EXPECT_EQ(field16(0, 2, APE_R90), 2);
  // The pad and the arc of the removed entry can still be counted under POSITION_NONE, so the
  // records are kept and not deleted.
  EXPECT_EQ(count_aperture_uses(0, POSITION_NONE), 2);
  EXPECT_EQ(layer_table[2].extents_stale, 3);
  // Records without an aperture never get one from later edits.
  ASSERT_EQ(insert_aperture_entry(0, 3), 1);
  EXPECT_EQ(positions(2, KIND_PADS), (std::vector<int>{0, 1, POSITION_NONE, 2, 8}));
}

TEST_F(SortTest, ASaveThroughTheScreensReportsTheWrite) {
  // The screens are plain function pointers, so their lambdas can capture nothing and need a
  // static vector to write to. It is cleared because it would keep its contents if the test ran
  // again in the same process.
  static std::vector<std::string> written;
  written.clear();
  // The hook gets only the address of this struct, so the struct is static to stay valid for as
  // long as the hook is set.
  static const aperture_list_screens screens = {
      [](const char*, const char*, char* name, int size) {
        std::snprintf(name, static_cast<size_t>(size), "%s", "OUT.APR");
        return 1;
      },
      nullptr, nullptr, nullptr,
      [](const char* name, int ok) { written.push_back(std::string(name) + (ok ? " ok" : " failed")); }};
  aperture_list_screens_set_hook(&screens);
  EXPECT_EQ(save_aperture_list(0), 1);
  // A folder with the name of the target file makes the write fail, which is an easy way to reach
  // the error path.
  std::filesystem::create_directory("OUT2.APR");
  static const aperture_list_screens to_folder = {
      [](const char*, const char*, char* name, int size) {
        std::snprintf(name, static_cast<size_t>(size), "%s", "OUT2.APR");
        return 1;
      },
      nullptr, nullptr, nullptr, screens.file_written};
  aperture_list_screens_set_hook(&to_folder);
  {
    // The capture takes the error message of the failed save; its text is not compared in this
    // test.
    message_capture capture;
    EXPECT_EQ(save_aperture_list(0), -1);
  }
  EXPECT_EQ(written, (std::vector<std::string>{"OUT.APR ok", "OUT2.APR failed"}));
  // Takes the hook off again so that these two sets of screens do not stay installed after the
  // test.
  aperture_list_screens_set_hook(nullptr);
}

// ---- Copies --------------------------------------------------------------------------------

TEST_F(OpsTest, CopyAdjustsEveryTypeNeverBelowZero) {
  // The delta applies to each edge, so a size normally changes by twice the delta: 100000 with
  // 50000 becomes 200000. A result below 0 becomes 0, as in 150000 - 200000, and one above
  // INT32_MAX stops there.
  struct row { int type; int32_t x, y; int32_t delta; int32_t new_x, new_y; };
  // An annulus or thermal grows outside and shrinks inside, so 600000 becomes 500000; if Y is the
  // larger size, the two are swapped in the copy. A target keeps its larger size and changes only
  // the smaller one, or Y when both are equal. A drill is copied as it is.
  const row rows[] = {
      {APT_DRAW, 100000, 0, 50000, 200000, 100000},
      {APT_ROUND, 150000, 0, -100000, 0, 0},
      {APT_OCTAGON, 500000, 0, 50000, 600000, 100000},
      {APT_SQUARE, 500000, 0, -50000, 400000, 0},
      {APT_RECTANGLE, 500000, 200000, -60000, 380000, 80000},
      {APT_OBLONG, 500000, 200000, 1000, 502000, 202000},
      {APT_SLIT, 300000, 10000, -10000, 280000, 0},
      {APT_ANNULUS, 1000000, 600000, 50000, 1100000, 500000},
      {APT_ANNULUS, 600000, 1000000, -50000, 900000, 700000},
      {APT_THERMAL, 1000000, 600000, 400000, 1800000, 0},
      {APT_TARGET, 2000000, 100000, 50000, 2000000, 200000},
      {APT_TARGET, 100000, 2000000, -60000, 0, 2000000},
      {APT_TARGET, 300000, 300000, 10000, 300000, 320000},
      {APT_RECTANGLE, INT32_MAX - 5, 10, 100, INT32_MAX, 210},
      {APT_DRILL, 400000, 0, 50000, 400000, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << aperture_type_name(r.type) << " " << r.x << " " << r.delta);
    make_list(0, {entry_bytes(r.type, 4, 10, 11, 0, r.x, r.y)});
    message_capture capture;
    EXPECT_EQ(copy_aperture_list_to(0, 1, r.delta), 1);
    EXPECT_EQ(field32(1, 0, APE_X), r.new_x);
    EXPECT_EQ(field32(1, 0, APE_Y), r.new_y);
    EXPECT_EQ(field16(1, 0, APE_TOOL), 4);
    EXPECT_EQ(field32(0, 0, APE_X), r.x);  // the source stays
    EXPECT_TRUE(capture.texts().empty());
    // The slot must be emptied for the next row, because make_list expects the list to grow and a
    // list with one entry is already long enough.
    release_aperture_list(0);
    release_aperture_list(1);
  }
}

TEST_F(OpsTest, CopyGoesToTheNextFreeSlot) {
  make_list(8, {entry_bytes(APT_ROUND, 0, 10, 10, 0, 1000, 0)});
  make_list(9, {entry_bytes(APT_ROUND, 0, 10, 10, 0, 1000, 0)});
  // The search begins after the given slot and wraps around: 9 is taken, so it goes on at 0.
  EXPECT_EQ(next_free_list_slot(8), 0);
  install_list_screens();
  list_script.delta = 500;
  ASSERT_EQ(copy_aperture_list(8), 1);
  EXPECT_EQ(list_script.prompts, std::vector<std::string>{"Copy I to A"});
  // 1000 + 2 * 500 = 2000.
  EXPECT_EQ(field32(0, 0, APE_X), 2000);
  EXPECT_STREQ(aperture_list_name(0), "UNTITLED");
  EXPECT_EQ(aperture_list(0)[SET_STATUS] & APERTURE_LIST_CHANGED, APERTURE_LIST_CHANGED);

  list_script.delta_answer = -1;
  EXPECT_EQ(copy_aperture_list(8), -1);  // Esc in the form
  // Slot 1 would have been the next target; leaving the form must not put anything there.
  EXPECT_EQ(aperture_list(1), nullptr);

  // Slot 0 holds the first copy and 8 and 9 are filled, so these seven lists take the last free
  // slots.
  for (int set = 1; set < 8; ++set) make_list(set, {entry_bytes(APT_ROUND, 0, 10, 10, 0, 1, 0)});
  message_capture capture;
  EXPECT_EQ(next_free_list_slot(8), -1);
  EXPECT_EQ(copy_aperture_list(8), -1);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"list is full"});
}

TEST_F(OpsTest, CopiedCustomAperturesGetTheirOwnGrownImages) {
  // The last argument is added to the length field, as in a file from the editor. The image is a
  // disc of 1000 whose box reaches 1000 to each side.
  bytes shape = cap_image({{CAP_DISC, {1000}}}, -1000, -1000, 1000, 1000, 20);
  write_file("DOT.CAP", shape);
  make_list(0, {custom_entry_bytes(APT_CUSTOM, 10, "DOT.CAP", 0),
                custom_entry_bytes(APT_CSTM_THRM, 11, "LOST.CAP", 0),
                entry_bytes(APT_ROUND, 0, 12, 12, 0, 1000, 0)});
  // Entry 1's file has gone since it was loaded.
  write_file("LOST.CAP", shape);
  ASSERT_EQ(load_custom_aperture(aperture_list(0), 0, nullptr, nullptr), 1);
  ASSERT_EQ(load_custom_aperture(aperture_list(0), 1, nullptr, nullptr), 1);
  // The file is deleted after loading, so the copy of entry 1 can only get its image from the one
  // the source holds in memory.
  std::filesystem::remove(tmp_.file("LOST.CAP"));
  // Keeps the bytes of the source's image from before the copy, to prove later that growing worked
  // on a block of its own.
  bytes source_image(custom_image(aperture_entry_at(aperture_list(0), 0)),
                     custom_image(aperture_entry_at(aperture_list(0), 0)) + shape.size());

  install_list_screens();
  // One name is scripted for two questions. The first image is saved under it with .CAP added, and
  // for the second the answer is -1.
  list_script.file_names = {"BIGDOT"};
  list_script.file_answer = -1;  // the second one is not saved
  message_capture capture;
  ASSERT_EQ(copy_aperture_list_to(0, 3, 250), 1);
  EXPECT_TRUE(capture.texts().empty());
  EXPECT_EQ(list_script.prompts,
            (std::vector<std::string>{"save altered Custom aperture in position 1 as",
                                      "save altered Custom aperture in position 2 as"}));
  // Disc and box reach 1000 from the centre, so the delta of 250 is added once to each: 1250, not
  // 1500.
  bytes grown = cap_image({{CAP_DISC, {1250}}}, -1250, -1250, 1250, 1250);
  const uint8_t* copy0 = custom_image(aperture_entry_at(aperture_list(3), 0));
  const uint8_t* copy1 = custom_image(aperture_entry_at(aperture_list(3), 1));
  ASSERT_NE(copy0, nullptr);
  ASSERT_NE(copy1, nullptr);
  EXPECT_EQ(bytes(copy0, copy0 + custom_image_length(copy0)), grown);
  // The image that was not saved is grown all the same. Refusing a file name affects only the file
  // and the name in the entry, which stays LOST.CAP.
  EXPECT_EQ(bytes(copy1, copy1 + custom_image_length(copy1)), grown);
  EXPECT_EQ(decode_aperture_entry(aperture_entry_at(aperture_list(3), 0)).file_name(),
            "BIGDOT.CAP");
  EXPECT_EQ(decode_aperture_entry(aperture_entry_at(aperture_list(3), 1)).file_name(), "LOST.CAP");
  // The saved file is an editor file: its length field counts 20 more.
  EXPECT_EQ(read_file("BIGDOT.CAP"), cap_image({{CAP_DISC, {1250}}}, -1250, -1250, 1250, 1250, 20));
  // The source keeps its own images.
  const uint8_t* source0 = custom_image(aperture_entry_at(aperture_list(0), 0));
  EXPECT_EQ(bytes(source0, source0 + custom_image_length(source0)), source_image);
  // Each loaded image holds one reference: two for the source and two for the copy. Releasing the
  // copy must give back just its own two.
  EXPECT_EQ(far_refs_in_use(), 4);
  release_aperture_list(3);
  EXPECT_EQ(far_refs_in_use(), 2);

  // Without a change of size the images are loaded again and not offered.
  list_script = list_screen_script{};
  ASSERT_EQ(copy_aperture_list_to(0, 3, 0), 1);
  EXPECT_TRUE(list_script.prompts.empty());
  const uint8_t* same = custom_image(aperture_entry_at(aperture_list(3), 0));
  EXPECT_EQ(bytes(same, same + custom_image_length(same)), source_image);
}

TEST_F(OpsTest, WithoutAFileNameQuestionAnAlteredImageIsNotWritten) {
  bytes shape = cap_image({{CAP_DISC, {1000}}}, -1000, -1000, 1000, 1000, 20);
  write_file("DOT.CAP", shape);
  make_list(0, {custom_entry_bytes(APT_CUSTOM, 10, "DOT.CAP", 0)});
  // This test installs no list screens, so nobody can be asked for a new name. The grown image
  // exists in memory only, the entry keeps the old name, and the file on disk must not be
  // overwritten.
  ASSERT_EQ(copy_aperture_list_to(0, 1, 100), 1);
  EXPECT_EQ(read_file("DOT.CAP"), shape);
  EXPECT_EQ(decode_aperture_entry(aperture_entry_at(aperture_list(1), 0)).file_name(), "DOT.CAP");
  EXPECT_NE(custom_image(aperture_entry_at(aperture_list(1), 0)), nullptr);
}

// ---- Growing custom images ------------------------------------------------------------

cap_record rec(int opcode, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0) {
  // Operands that are left out are 0, so rec(M) is a move to the origin and rec(W) sets a width of
  // 0.
  return {static_cast<uint8_t>(opcode), {a, b, c, d}};
}

TEST(GrowCustomImage, EachRecordKind) {
  struct row {
    const char* what;
    std::vector<cap_record> in;
    int32_t delta;
    std::vector<cap_record> out;
  };
  const int M = CAP_MOVE, L = CAP_LINE, R = CAP_RECTANGLE, W = CAP_WIDTH, D = CAP_DISC;
  // Widths change by twice the delta, discs by the delta itself. A rectangle spans the current
  // point and its own point, and both corners are pushed outward, so the move before it is
  // rewritten or a new one is put in. Shrinking 0 to 10 by 20 collapses to the middle, 5. Lines
  // and arcs without a width get one of twice the delta, but only when growing.
  const row rows[] = {
      {"width", {rec(W, 100), rec(L, 10, 0)}, 5, {rec(W, 110), rec(L, 10, 0)}},
      {"width shrinks to 0", {rec(W, 100), rec(L, 10, 0)}, -80, {rec(W, 0), rec(L, 10, 0)}},
      {"line before any width", {rec(L, 10, 0)}, 5, {rec(W, 10), rec(L, 10, 0)}},
      {"hairline stays", {rec(L, 10, 0)}, -5, {rec(L, 10, 0)}},
      {"disc", {rec(D, 100)}, 20, {rec(D, 120)}},
      {"disc shrinks to 0", {rec(D, 100)}, -150, {rec(D, 0)}},
      {"rectangle after a move", {rec(M), rec(R, 100, 50)}, 10, {rec(M, -10, -10), rec(R, 110, 60)}},
      {"rectangle drawn backwards", {rec(M, 100, 100), rec(R, 0, 0)}, 10,
       {rec(M, 110, 110), rec(R, -10, -10)}},
      {"rectangle shrunk past itself", {rec(M), rec(R, 10, 100)}, -20,
       {rec(M, 5, 20), rec(R, 5, 80)}},
      {"rectangle between lines", {rec(W), rec(L, 100, 0), rec(R, 200, 100), rec(L, 300, 100)}, 10,
       {rec(W, 20), rec(L, 100, 0), rec(M, 90, -10), rec(R, 210, 110), rec(M, 200, 100),
        rec(L, 300, 100)}},
      {"rectangles in a row", {rec(M), rec(R, 10, 10), rec(R, 20, 0)}, 1,
       {rec(M, -1, -1), rec(R, 11, 11), rec(M, 9, 11), rec(R, 21, -1)}},
      {"rectangle at the start", {rec(R, 10, 10)}, 1, {rec(M, -1, -1), rec(R, 11, 11)}},
      {"disc after a rectangle", {rec(M), rec(R, 10, 10), rec(D, 5)}, 1,
       {rec(M, -1, -1), rec(R, 11, 11), rec(M, 10, 10), rec(D, 6)}},
      {"move after a rectangle", {rec(M), rec(R, 10, 10), rec(M, 3, 3), rec(D, 5)}, 1,
       {rec(M, -1, -1), rec(R, 11, 11), rec(M, 3, 3), rec(D, 6)}},
      {"width between move and rectangle", {rec(M), rec(W, 5), rec(R, 10, 10)}, 1,
       {rec(M, -1, -1), rec(W, 7), rec(R, 11, 11)}},
      {"arc", {rec(W, 10), rec(M, 10, 0), rec(CAP_ARC_CCW, 0, 0, 0, 10)}, 5,
       {rec(W, 20), rec(M, 10, 0), rec(CAP_ARC_CCW, 0, 0, 0, 10)}},
      {"arc after a rectangle", {rec(M), rec(R, 10, 0), rec(CAP_ARC_CW, 5, 0, 0, 0)}, 2,
       {rec(M, -2, -2), rec(R, 12, 2), rec(W, 4), rec(M, 10, 0), rec(CAP_ARC_CW, 5, 0, 0, 0)}},
      {"end styles and unknown bytes", {rec(0xFF), rec(CAP_SQUARE_ENDS), rec(W, 4), rec(L, 1, 1)}, 1,
       {rec(0xFF), rec(CAP_SQUARE_ENDS), rec(W, 6), rec(L, 1, 1)}},
      {"at the ends of the range", {rec(D, INT32_MAX), rec(M, -2147483647, 0), rec(R, 0, 0)}, 10,
       {rec(D, INT32_MAX), rec(M, -2147483647, -10), rec(R, 10, 10)}},
  };
  // A rectangle that was grown ends at a shifted corner, so the next line, arc or disc needs a
  // move back to the old one, such as 200, 100 in the row between lines. The move is left out
  // before another move, and a second rectangle gets a shifted move of its own.
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    bytes image = cap_image(r.in, 0, 0, 0, 0);
    // The grown image is a new block that belongs to the caller. Its bytes are copied out first,
    // and it is then given back with free_memory.
    uint8_t* grown = grow_custom_image(image.data(), r.delta);
    ASSERT_NE(grown, nullptr);
    bytes out(grown, grown + custom_image_length(grown));
    free_memory(grown);
    bytes expected = cap_image(r.out, 0, 0, 0, 0);
    // Only the records are compared here; the box has its own test.
    EXPECT_EQ(bytes(out.begin() + CAP_HEADER_SIZE, out.end()),
              bytes(expected.begin() + CAP_HEADER_SIZE, expected.end()));
    EXPECT_EQ(custom_image_length(out.data()), static_cast<int>(out.size()));
  }
}

TEST(GrowCustomImage, BoundingBox) {
  // The boxes are given as min x, min y, max x, max y.
  struct row { int32_t box[4]; int32_t delta; int32_t grown[4]; };
  // In the second row X from 0 to 10 cannot shrink by 20 on both sides and collapses to 5, while Y
  // from 0 to 100 becomes 20 to 80. In the third row both ends of X are already at the limit of
  // 2147483647 either way and stay there.
  const row rows[] = {
      {{0, -50, 10, 50}, 5, {-5, -55, 15, 55}},
      {{0, 0, 10, 100}, -20, {5, 20, 5, 80}},
      {{-2147483647, 0, 2147483647, 0}, 1, {-2147483647, -1, 2147483647, 1}},
  };
  for (const row& r : rows) {
    // The image has the same small disc in each row, so the expected boxes can come only from the
    // box in the header, not from the records.
    bytes image = cap_image({rec(CAP_DISC, 1)}, r.box[0], r.box[1], r.box[2], r.box[3]);
    uint8_t* grown = grow_custom_image(image.data(), r.delta);
    ASSERT_NE(grown, nullptr);
    cap_header h = cap_header_decode(grown);
    EXPECT_EQ(h.valid, CAP_VALID);
    EXPECT_EQ(h.min_x, r.grown[0]);
    EXPECT_EQ(h.min_y, r.grown[1]);
    EXPECT_EQ(h.max_x, r.grown[2]);
    EXPECT_EQ(h.max_y, r.grown[3]);
    free_memory(grown);
  }
}

// ---- Editing ---------------------------------------------------------------------------------

TEST_F(OpsTest, AddingAndRemovingEntries) {
  make_list(0, {entry_bytes(APT_ROUND, 0, 10, 0, 0, 1, 0), entry_bytes(APT_ROUND, 0, 11, 0, 0, 2, 0),
                custom_entry_bytes(APT_CUSTOM, 12, "DOT.CAP", 0)});
  write_file("DOT.CAP", cap_image({{CAP_DISC, {1}}}, -1, -1, 1, 1, 20));
  ASSERT_EQ(load_custom_aperture(aperture_list(0), 2, nullptr, nullptr), 1);
  // The new entry goes before position 1, so the custom entry moves from 2 to 3 and must take its
  // loaded image with it.
  ASSERT_EQ(insert_aperture_entry(0, 1), 1);
  EXPECT_EQ(codes_of(0), (std::vector<int>{10, 0, 11, 12}));
  // This is the first byte of entry 1, the new one, which starts out as zeros.
  EXPECT_EQ(list_bytes(0)[APERTURE_LIST_HEADER_SIZE + APERTURE_ENTRY_SIZE], 0);
  EXPECT_NE(custom_image(aperture_entry_at(aperture_list(0), 3)), nullptr);
  EXPECT_EQ(aperture_list(0)[SET_STATUS], APERTURE_LIST_CHANGED);

  {
    // The one scripted answer is no: the call returns 0 and the entry stays.
    message_capture capture({0});
    EXPECT_EQ(remove_aperture_entry(0, 3), 0);
    EXPECT_EQ(capture.questions(),
              std::vector<std::string>{"Remove this aperture entry - Are you sure?"});
  }
  {
    message_capture capture({}, 1);
    EXPECT_EQ(remove_aperture_entry(0, 3), 1);
    // Removing the custom entry must also free its image, or the reference would be lost with the
    // entry.
    EXPECT_EQ(far_refs_in_use(), 0);
    EXPECT_EQ(remove_aperture_entry(0, 0), 1);
    EXPECT_EQ(remove_aperture_entry(0, 0), 1);
  }
  EXPECT_EQ(codes_of(0), std::vector<int>{11});
  message_capture capture;
  // The last entry is refused before the question is asked, so only the message appears. A list in
  // a slot therefore never becomes empty this way.
  EXPECT_EQ(remove_aperture_entry(0, 0), 0);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"you will need at least one aperture"});
  EXPECT_TRUE(capture.questions().empty());

  // Fills the list up to the limit, so that adding one more entry has to fail with -1.
  ASSERT_EQ(aperture_list_grow(0, APERTURE_LIST_MAX, UNIT_MM), 1);
  capture.clear();
  EXPECT_EQ(insert_aperture_entry(0, 0), -1);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"list is full"});
}

TEST_F(OpsTest, UnitsVisibilityTypesAndLeavingTheEditor) {
  make_list(0, {entry_bytes(APT_ROUND, 0, 10, 0, 0, 1000, 0),
                custom_entry_bytes(APT_CUSTOM | APERTURE_INVISIBLE, 11, "DOT.CAP", 0),
                entry_bytes(APT_OBLONG, 0, 12, 0, 0, 1000, 500)},
            UNIT_INCH);
  std::vector<int> cycle;
  // Three steps lead through all the units and back to inches.
  for (int i = 0; i < 3; ++i) cycle.push_back(cycle_aperture_list_units(0));
  EXPECT_EQ(cycle, (std::vector<int>{UNIT_MM, UNIT_MIL, UNIT_INCH}));

  aperture_list(0)[SET_STATUS] = 0;
  // The list has three entries, so 99 and -1 are passed over and only two entries are counted.
  const int picked[] = {0, 2, 99, -1};
  EXPECT_EQ(set_apertures_invisible(0, picked, 4, 1), 2);
  EXPECT_EQ(aperture_list(0)[SET_STATUS], APERTURE_LIST_CHANGED | APERTURE_LIST_HAS_INVISIBLE);
  const int all[] = {0, 1, 2};
  EXPECT_EQ(set_apertures_invisible(0, all, 3, 0), 3);
  // The flag in the status byte stands for the whole list and goes away once no entry is invisible
  // any more.
  EXPECT_EQ(aperture_list(0)[SET_STATUS], APERTURE_LIST_CHANGED);

  write_file("DOT.CAP", cap_image({{CAP_DISC, {1}}}, -1, -1, 1, 1, 20));
  ASSERT_EQ(load_custom_aperture(aperture_list(0), 1, nullptr, nullptr), 1);
  // Writes the flag straight into the entry, past the function that also keeps the status byte in
  // step. The calls below rely on this difference.
  aperture_entry_at(aperture_list(0), 1)[APE_TYPE] |= APERTURE_INVISIBLE;
  // A new type frees the custom image and starts with sizes of 0, but the invisible flag in the
  // same byte must survive.
  EXPECT_EQ(set_aperture_type(0, 1, APT_SQUARE), 1);
  EXPECT_EQ(far_refs_in_use(), 0);
  EXPECT_EQ(aperture_entry_at(aperture_list(0), 1)[APE_TYPE], APT_SQUARE | APERTURE_INVISIBLE);
  EXPECT_EQ(field32(0, 1, APE_X), 0);
  EXPECT_EQ(field32(0, 1, APE_Y), 0);
  // The other way round, the sizes of the oblong must not turn up as a file name or an image
  // reference.
  EXPECT_EQ(set_aperture_type(0, 2, APT_CSTM_THRM), 1);
  aperture_entry e = decode_aperture_entry(aperture_entry_at(aperture_list(0), 2));
  EXPECT_EQ(e.file_name(), "");
  EXPECT_EQ(e.custom_image, 0u);
  // The entry already has this type, so nothing changes and the answer is 0.
  EXPECT_EQ(set_aperture_type(0, 2, APT_CSTM_THRM), 0);

  layer_table[1].aperture_set = 0;
  layer_table[1].flags = LAYER_HOLDS_DATA;
  aperture_list(0)[SET_STATUS] = 0;
  // Leaving the editor works out the invisible flag from the entries again and finds entry 1. With
  // 0 for no change, the list is not marked and the layer's extents stay valid.
  finish_aperture_list_edit(0, 0);
  EXPECT_EQ(aperture_list(0)[SET_STATUS], APERTURE_LIST_HAS_INVISIBLE);
  EXPECT_EQ(layer_table[1].extents_stale, 0);
  // With 1 the list counts as changed, so the extents of each attached layer with data can no
  // longer be relied on.
  finish_aperture_list_edit(0, 1);
  EXPECT_EQ(aperture_list(0)[SET_STATUS] & APERTURE_LIST_CHANGED, APERTURE_LIST_CHANGED);
  EXPECT_NE(layer_table[1].extents_stale, 0);
}

TEST_F(OpsTest, EditorFieldRules) {
  make_list(0, {entry_bytes(APT_RECTANGLE, 0, 10, 0, 0, 1000000, 500000),
                entry_bytes(APT_ROUND | APERTURE_INVISIBLE, 0, -15, 0, 1, 250000, 0),
                custom_entry_bytes(APT_CUSTOM, 12, "A.CAP", 0)});
  drill_rack_reset();
  // A rack of three drills gives the tool rows something to compare with: tool 2 fits and tool 7
  // does not.
  ASSERT_EQ(create_drill_rack(3, UNIT_MM), 1);
  drill_rack_set_name("R.RCK");
  struct row {
    const char* what;
    // The calls have no captures, so they convert to plain function pointers and name the slot and
    // position themselves.
    int (*edit)();
    int result;
    const char* message;
    int position, offset, value;  // the field afterwards (16 bits)
  };
  // The rows run in order on one list and build on each other: the refused tool 255 leaves the 7
  // from the row before, and code 11 is in use because entry 0 has just got it. A message with
  // result 1 is only a warning and the value is stored; with result 0 the old value stays.
  const row rows[] = {
      {"tool", [] { return set_aperture_tool(0, 0, 2); }, 1, nullptr, 0, APE_TOOL, 2},
      {"tool past the rack", [] { return set_aperture_tool(0, 0, 7); }, 1,
       "there are only 3 drills in rack \"R.RCK\"", 0, APE_TOOL, 7},
      {"tool too large", [] { return set_aperture_tool(0, 0, 255); }, 0, "value too large", 0,
       APE_TOOL, 7},
      {"R90 one-based", [] { return set_aperture_r90(0, 0, 3); }, 1, nullptr, 0, APE_R90, 2},
      {"R90 below 1", [] { return set_aperture_r90(0, 0, 0); }, 0, nullptr, 0, APE_R90, 2},
      {"code 0", [] { return set_aperture_code(0, 0, 0); }, 0, nullptr, 0, APE_CODE, 10},
      {"D code too small", [] { return set_aperture_code(0, 0, 9); }, 0, "value too small", 0,
       APE_CODE, 10},
      {"D code", [] { return set_aperture_code(0, 0, 11); }, 1, nullptr, 0, APE_CODE, 11},
      {"E code stays one", [] { return set_aperture_code(0, 1, 3); }, 1, nullptr, 1, APE_CODE, -3},
      {"code in use", [] { return set_aperture_code(0, 2, 11); }, 1, "Aperture code already in use",
       2, APE_CODE, 11},
      {"Ctrl D", [] { return make_aperture_d_code(0, 1); }, 1, nullptr, 1, APE_CODE, 3},
      {"Ctrl E", [] { return make_aperture_e_code(0, 1); }, 1, nullptr, 1, APE_CODE, -3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    message_capture capture;
    EXPECT_EQ(r.edit(), r.result);
    if (r.message) {
      EXPECT_EQ(capture.texts(), std::vector<std::string>{r.message});
    } else {
      EXPECT_TRUE(capture.texts().empty());
    }
    EXPECT_EQ(field16(0, r.position, r.offset), r.value);
  }
  // Entry 1 began as an invisible Round; the code edits in the rows have made it an Octagon. The
  // whole type byte is compared, so no flag is left in it either.
  EXPECT_EQ(aperture_entry_at(aperture_list(0), 1)[APE_TYPE], APT_OCTAGON);

  // Dimensions in the list's units (mm), compared with the shown value.
  EXPECT_EQ(set_aperture_dimension(0, 0, 0, 1.0), 0);
  // 1.00005 looks the same as the stored size at the precision shown, so it does not count as an
  // edit and the exact stored value is kept.
  EXPECT_EQ(set_aperture_dimension(0, 0, 0, 1.00005), 0);
  EXPECT_EQ(set_aperture_dimension(0, 0, 0, 1.2345678), 1);
  // Sizes are stored in millionths of a millimetre and rounded: 1.2345678 becomes 1234568.
  EXPECT_EQ(field32(0, 0, APE_X), 1234568);
  EXPECT_EQ(set_aperture_dimension(0, 0, 1, 0.75), 1);
  EXPECT_EQ(field32(0, 0, APE_Y), 750000);
  EXPECT_EQ(set_aperture_dimension(0, 1, 1, 0.75), 0);  // an Octagon has no Y
  EXPECT_EQ(set_aperture_dimension(0, 2, 0, 0.75), 0);  // nor a custom aperture
  {
    message_capture capture;
    EXPECT_EQ(set_aperture_dimension(0, 0, 0, -1), 0);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"value too small"});
  }

  // The custom file name.
  write_file("A.CAP", cap_image({{CAP_DISC, {1}}}, -1, -1, 1, 1, 20));
  write_file("B.CAP", cap_image({{CAP_DISC, {2}}}, -2, -2, 2, 2, 20));
  EXPECT_EQ(load_entry_custom_aperture(0, 2, "A.CAP"), 1);
  {
    message_capture capture({0});
    EXPECT_EQ(load_entry_custom_aperture(0, 2, "B.CAP"), 0);
    EXPECT_EQ(capture.questions(), std::vector<std::string>{"Do you want to load this CAP file?"});
    EXPECT_EQ(decode_aperture_entry(aperture_entry_at(aperture_list(0), 2)).file_name(), "A.CAP");
  }
  {
    message_capture capture({1});
    EXPECT_EQ(load_entry_custom_aperture(0, 2, "B.CAP"), 1);
    // Skips the header and the opcode byte to reach the first operand of the first record. The 2
    // comes from B.CAP, while A.CAP has a 1 there.
    EXPECT_EQ(get_i32(custom_image(aperture_entry_at(aperture_list(0), 2)) + CAP_HEADER_SIZE + 1), 2);
  }
  {
    message_capture capture({1});
    EXPECT_EQ(load_entry_custom_aperture(0, 2, "NONE"), 0);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"cannot find file \"NONE.CAP\""});
    // The old image is already gone when the new file cannot be found, so the entry is left
    // without one.
    EXPECT_EQ(custom_image(aperture_entry_at(aperture_list(0), 2)), nullptr);
  }
  EXPECT_EQ(aperture_list(0)[SET_STATUS] & APERTURE_LIST_CHANGED, APERTURE_LIST_CHANGED);
  drill_rack_reset();
}

TEST_F(OpsTest, GrowingForTheReaders) {
  EXPECT_EQ(aperture_list_grow(6, 0, UNIT_MIL), 0);
  aperture_entry e;
  e.type_byte = APT_ROUND;
  e.code = 42;
  // Adding to an empty slot creates the list. The result is the position of the new entry, so 0
  // means success here.
  EXPECT_EQ(aperture_list_append(6, e, UNIT_MIL), 0);
  EXPECT_STREQ(aperture_list_name(6), "UNTITLED");
  uint8_t* list = aperture_list(6);
  EXPECT_EQ(decode_set_header(list).version, APERTURE_LIST_VERSION);
  EXPECT_EQ(list[SET_UNITS], UNIT_MIL);
  EXPECT_EQ(list[SET_STATUS], APERTURE_LIST_CHANGED);
  EXPECT_EQ(aperture_list_grow(6, 5, UNIT_MM), 1);
  // Growing keeps the entries that are there and fills the rest with zeros. The units passed in
  // are ignored for an existing list.
  EXPECT_EQ(codes_of(6), (std::vector<int>{42, 0, 0, 0, 0}));
  EXPECT_EQ(aperture_list(6)[SET_UNITS], UNIT_MIL);
  // Asking for the length it already has, or for more than 254, changes nothing and gives 0.
  EXPECT_EQ(aperture_list_grow(6, 5, UNIT_MM), 0);
  EXPECT_EQ(aperture_list_grow(6, 255, UNIT_MM), 0);
  ASSERT_EQ(aperture_list_grow(6, 254, UNIT_MM), 1);
  // A full list is reported as -2, which cannot be mistaken for a position.
  EXPECT_EQ(aperture_list_append(6, e, UNIT_MM), -2);
}

// ---- Showing -------------------------------------------------------------------------------------

TEST_F(OpsTest, ListLines) {
  // 254000 millionths of a millimetre are 0.01 inch, and 25400 are 1 mil. Positions and R90 links
  // are shown counted from 1, so a stored 5 appears as 6.
  make_list(0, {entry_bytes(APT_ROUND, 3, 10, 0, 0, 254000, 0),
                entry_bytes(APT_RECTANGLE | APERTURE_INVISIBLE, 0, -12, 0, 5, 1500000, 250000),
                custom_entry_bytes(APT_CUSTOM, 20, "PADS\\TRI.CAP", 0),
                entry_bytes(APT_SLIT, 254, 1234, 0, 253, 25400, 0)},
            UNIT_INCH);
  auto line = [](int p) {
    char text[160];
    format_aperture_line(aperture_list(0), p, text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(std::string(APERTURE_LIST_HEADING), " Pos Drl R90 Code   Type      Dimensions");
  EXPECT_EQ(line(0), "  1 T3   1   D10    Round     0.0100 \"  ");
  EXPECT_EQ(line(2), "  3 T0   1   D20    Custom    PADS\\TRI.CAP" + std::string(37, ' '));
  // Only the units byte is changed. The stored sizes are the same in all units, so the line is
  // merely shown in another one.
  aperture_list(0)[SET_UNITS] = UNIT_MM;
  // A negative code is shown as an E code, and the star marks an invisible entry.
  EXPECT_EQ(line(1), "  2 T0   6   E12   *Rectangle 1.500  mm  x 0.250  mm ");
  aperture_list(0)[SET_UNITS] = UNIT_MIL;
  EXPECT_EQ(line(3), "  4 T254 254 D1234  Slit      1.00   mil");
  // Position 4 is just past the end of the list and gives an empty line.
  EXPECT_EQ(line(4), "");
}

TEST_F(OpsTest, PrintedListNames) {
  drill_rack_reset();
  drill_rack_set_name("MAIN.RCK");
  // Only names are set and no lists are loaded, since the printout uses the names alone. A slot
  // without a name still gets its line with the letter.
  set_aperture_list_name(0, "BOARD.APR");
  set_aperture_list_name(2, "C:\\LISTS\\X.APR");
  ASSERT_EQ(print_aperture_list_names("NAMES.LST"), 1);
  // The second call shows that the text is added to the end of the file and does not replace it.
  ASSERT_EQ(print_aperture_list_names("NAMES.LST"), 1);
  std::string once =
      "\nAperture Lists\nA BOARD.APR\nB \nC C:\\LISTS\\X.APR\nD \nE \nF \nG \nH \nI \nJ \n"
      "(T) Drill Rack: MAIN.RCK\n";
  EXPECT_EQ(tmp_.read("NAMES.LST"), once + once);
  message_capture capture;
  // The folder does not exist, so the file cannot be opened; the message gives the path as it was
  // passed in.
  EXPECT_EQ(print_aperture_list_names("NO_DIR/NAMES.LST"), -1);
  EXPECT_EQ(capture.texts(),
            std::vector<std::string>{"disk full or other error writing \"NO_DIR/NAMES.LST\""});
  drill_rack_reset();
}

}  // namespace
