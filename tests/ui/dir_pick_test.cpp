// The directory picker: the order of selections and their renumbering, the
// prefix search, the cap of the list, the slots and on_pick, the folder of
// the wildcard, and the list on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "tests/support/message_capture.h"
#include "tests/ui/file_fixture.h"
#include "ui/dir_pick.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"

namespace {

using DirPick = FileTest;

// Bytes per slot, the closing zero included. The slots lie one after another in a single array, so
// dir_pick gets the address of the first, this size and the number of slots.
constexpr int SLOT = 64;

// Builds a list with nothing selected and no "and more..." row, in the order given. The caller
// must pass the names already sorted where the prefix search is tested.
std::vector<dir_entry> entries(const std::vector<std::string>& names) {
  std::vector<dir_entry> list;
  for (const auto& n : names) list.push_back({n, 0, false});
  return list;
}

// The selection number of each entry in list order, 0 for an unselected one.
std::vector<int> numbers(const std::vector<dir_entry>& list) {
  std::vector<int> out;
  for (const auto& e : list) out.push_back(e.selected);
  return out;
}

// Checks the same state from two sides: numbers() gives the rank of each entry,
// dir_selection_order the entries by rank. Ranks {2, 3, 1, 0} therefore read back as entries 2, 0,
// 1.
TEST(DirSelection, SelectionsAreNumberedInOrderAndRenumberedWhenOneGoes) {
  std::vector<dir_entry> list = entries({"A.GBR", "B.GBR", "C.GBR", "D.GBR"});
  EXPECT_EQ(dir_toggle(list, 2), 1);  // 3rd
  EXPECT_EQ(dir_toggle(list, 0), 2);  // 1st
  EXPECT_EQ(dir_toggle(list, 1), 3);  // 2nd
  EXPECT_EQ(numbers(list), (std::vector<int>{2, 3, 1, 0}));
  EXPECT_EQ(dir_selection_order(list), (std::vector<int>{2, 0, 1}));
  // Unselecting the first selected renumbers the others.
  EXPECT_EQ(dir_toggle(list, 2), 0);
  // Number 1 is gone, so each higher number drops by one: A goes from 2 to 1 and B from 3 to 2.
  // The next selection then gets 3 again, without a gap.
  EXPECT_EQ(numbers(list), (std::vector<int>{1, 2, 0, 0}));
  EXPECT_EQ(dir_selection_order(list), (std::vector<int>{0, 1}));
  // A new selection comes last.
  EXPECT_EQ(dir_toggle(list, 3), 3);
  EXPECT_EQ(dir_selection_order(list), (std::vector<int>{0, 1, 3}));
  // "and more..." is no file.
  dir_entry more;
  // Toggling this row answers 0, the same as unselecting does, so it can never take a number.
  more.more = true;
  list.push_back(more);
  EXPECT_EQ(dir_toggle(list, 4), 0);
}

// The search leans on the list being sorted without regard to case, as "drill.nc" between BOTTOM
// and TOP is. A prefix that sorts after all names, such as "Z", gives the last entry, and an empty
// one the first.
TEST(DirSelection, PrefixSearch) {
  const std::vector<dir_entry> list = entries({"ALPHA.GBR", "BETA.GBR", "BOTTOM.GBR", "drill.nc", "TOP.GBR"});
  struct prefix_case {
    const char* prefix;
    int entry;
  };
  const prefix_case cases[] = {
      {"A", 0}, {"B", 1}, {"BO", 2}, {"BOT", 2}, {"D", 3}, {"DR", 3},  // names in either case
      {"C", 3},   // none begins with it: the first that sorts after it
      {"BZ", 3}, {"Z", 4}, {"TOP.GBR", 4}, {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(dir_prefix_find(list, c.prefix), c.entry);
  }
}

TEST_F(DirPick, AHundredAndFiftyFilesShowNinetyNineAndMore) {
  // The files are made from F149 down to F000, so the ascending order checked below has to come
  // from dir_list_files and not from the order of creation.
  for (int i = 0; i < 150; ++i) make(message_format("F%03d.GBR", 149 - i));
  make("other.txt");
  const std::vector<dir_entry> list = dir_list_files("*.GBR");
  ASSERT_EQ(list.size(), 100u);
  EXPECT_EQ(list[0].name, "F000.GBR");
  EXPECT_EQ(list[98].name, "F098.GBR");
  EXPECT_TRUE(list[99].more);
  // A shorter list ends in "and more..." all the same.
  const std::vector<dir_entry> short_list = dir_list_files("*.GBR", 10);
  // The limit counts the "and more..." row: 10 rows are nine names, F000 to F008, and that row. In
  // the same way 100 rows hold 99 names.
  ASSERT_EQ(short_list.size(), 10u);
  EXPECT_EQ(short_list[8].name, "F008.GBR");
  EXPECT_TRUE(short_list[9].more);
  // No match gives an empty list, without a lone "and more..." row.
  EXPECT_EQ(dir_list_files("*.XYZ").size(), 0u);
  EXPECT_EQ(dir_list_files("*.TXT").size(), 1u);
}

// The limits are set relative to memory_in_use(), so the result does not depend on what is already
// allocated. A limit of 0 lifts the restriction, and DIR_LIST_MAX stays the ceiling even then.
TEST_F(DirPick, MotarnexListsAsManyAsMemoryHolds) {
  EXPECT_EQ(dir_list_capacity(), DIR_LIST_MAX);
  key_program_set(KEY_PROGRAM_MOTARNEX);
  EXPECT_EQ(dir_list_capacity(), DIR_LIST_MAX);
  memory_set_limit(memory_in_use() + 20 * DIR_ENTRY_BYTES);
  EXPECT_EQ(dir_list_capacity(), 20);
  memory_set_limit(memory_in_use() + 4 * DIR_ENTRY_BYTES);
  // Room for four entries counts as no room at all and gives 0, not 4. dir_pick then reports that
  // memory is out instead of showing a tiny list.
  EXPECT_EQ(dir_list_capacity(), 0);
  memory_set_limit(0);
  make("a.gbr");
  make("b.gbr");
  message_capture capture;
  char name[SLOT] = "";
  // Memory runs short while the wildcard is edited.
  when_waiting([] { memory_set_limit(memory_in_use() + 4 * DIR_ENTRY_BYTES); }, {KEY_ENTER});
  // The shortage begins while the picker waits for its first key, so the capacity has to be worked
  // out after the wildcard is accepted, not on entry.
  EXPECT_EQ(dir_pick(name, SLOT, 0, nullptr, "GBR"), 0);
  // The limit outlives the call, so it is lifted before anything else allocates.
  memory_set_limit(0);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"out of memory"});
}

TEST_F(DirPick, SeveralFilesComeInTheOrderTheyWereSelected) {
  for (const char* n : {"a.gbr", "b.gbr", "c.gbr", "d.gbr"}) make(n);
  char slots[4][SLOT] = {};
  // The wildcard as offered; Space on C (the cursor moves on), then on A
  // and B; Enter.
  type({KEY_ENTER, KEY_DOWN, KEY_DOWN, ' ', KEY_HOME, ' ', ' ', KEY_ENTER});
  EXPECT_EQ(dir_pick(&slots[0][0], SLOT, 4, nullptr, "GBR"), 3);
  // The slots follow the order of the Space keys, not that of the list: C was marked first and
  // comes first although it is third on the screen.
  EXPECT_STREQ(slots[0], "c.gbr");
  EXPECT_STREQ(slots[1], "a.gbr");
  EXPECT_STREQ(slots[2], "b.gbr");
  // Three selections for four slots leave the last one untouched.
  EXPECT_STREQ(slots[3], "");
}

TEST_F(DirPick, UnselectingRenumbersTheLaterSelections) {
  for (const char* n : {"a.gbr", "b.gbr", "c.gbr", "d.gbr"}) make(n);
  char slots[4][SLOT] = {};
  // Select C, A, B; unselect C (the cursor stays on it); select D.
  type({KEY_ENTER, 'c', ' ', 'a', ' ', ' ', 'c', ' ', 'd', ' ', KEY_ENTER});
  // A, B and D end as 1, 2 and 3. The letters work only because Space ends the prefix: were "a"
  // added to the earlier "c", the search for "CA" would land on D.
  EXPECT_EQ(dir_pick(&slots[0][0], SLOT, 4, nullptr, "GBR"), 3);
  EXPECT_STREQ(slots[0], "a.gbr");
  EXPECT_STREQ(slots[1], "b.gbr");
  EXPECT_STREQ(slots[2], "d.gbr");
}

// With no numbers given, Enter takes the row of the cursor, here the last one after End, and the
// count is 1.
TEST_F(DirPick, NothingSelectedTakesTheEntryUnderTheCursor) {
  for (const char* n : {"a.gbr", "b.gbr", "c.gbr"}) make(n);
  char slots[3][SLOT] = {};
  type({KEY_ENTER, KEY_END, KEY_ENTER});
  EXPECT_EQ(dir_pick(&slots[0][0], SLOT, 3, nullptr, "GBR"), 1);
  EXPECT_STREQ(slots[0], "c.gbr");
}

// A slot count of 0 means a single file into `name`. Without the cursor key ending the prefix, the
// search would go on as "TB" and stay on top.gbr, so the result tells the two apart.
TEST_F(DirPick, OneFileSpaceOnlyMovesAndAPrefixFindsIt) {
  for (const char* n : {"alpha.gbr", "beta.gbr", "bottom.gbr", "top.gbr"}) make(n);
  char name[SLOT] = "";
  // Space moves down; "T" finds top; a cursor key ends the prefix; "BO"
  // finds bottom, and Backspace back to "B" finds beta.
  type({KEY_ENTER, ' ', 't', KEY_UP, 'b', 'o', KEY_BACKSPACE, KEY_ENTER});
  EXPECT_EQ(dir_pick(name, SLOT, 0, nullptr, "GBR"), 1);
  EXPECT_STREQ(name, "beta.gbr");
}

// The ninth character begins a new prefix, so "Z" finds zeta and "ZZ" finds zz. Had the old prefix
// simply grown, the search would have stopped at zeta.gbr, the first name that sorts after it.
TEST_F(DirPick, AfterEightCharactersThePrefixStartsAgain) {
  for (const char* n : {"aaaaaaaa.gbr", "zeta.gbr", "zz.gbr"}) make(n);
  char name[SLOT] = "";
  type({KEY_ENTER, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'z', 'z', KEY_ENTER});
  EXPECT_EQ(dir_pick(name, SLOT, 0, nullptr, "GBR"), 1);
  EXPECT_STREQ(name, "zz.gbr");
}

// One Enter accepts the wildcard and no second key is needed, because the list is skipped for a
// single match. Other tests make at least two matching files when they need the list to open.
TEST_F(DirPick, ASingleMatchIsTakenAtOnce) {
  make("only.gbr");
  make("other.txt");
  char name[SLOT] = "";
  type({KEY_ENTER});
  EXPECT_EQ(dir_pick(name, SLOT, 0, nullptr, "GBR"), 1);
  EXPECT_STREQ(name, "only.gbr");
  EXPECT_EQ(keys_left(), 0);
}

// Ctrl-X clears the offered wildcard so that the typed one stands alone. After the message the
// picker returns to the wildcard instead of leaving, and b.nc, the one match, then needs no key in
// the list.
TEST_F(DirPick, NoMatchAsksForAnotherWildcard) {
  make("board.gbr");
  make("b.nc");
  message_capture capture;
  char name[SLOT] = "";
  // "*.XYZ" matches nothing; "*.NC" the drill file.
  type({KEY_CTRL_X, '*', '.', 'x', 'y', 'z', KEY_ENTER, KEY_CTRL_X, '*', '.', 'n', 'c', KEY_ENTER});
  EXPECT_EQ(dir_pick(name, SLOT, 0, nullptr, "GBR"), 1);
  EXPECT_STREQ(name, "b.nc");
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"No match for \"*.XYZ\""});
}

// Enter opens the list, the first Esc closes it and the second leaves the wildcard. The result 0
// goes with an untouched `name`, so a caller may pass its current name in.
TEST_F(DirPick, EscInTheListGoesBackToTheWildcardAndEscThereLeaves) {
  for (const char* n : {"a.gbr", "b.gbr"}) make(n);
  char name[SLOT] = "KEPT";
  type({KEY_ENTER, KEY_ESC, KEY_ESC});
  EXPECT_EQ(dir_pick(name, SLOT, 0, nullptr, "GBR"), 0);
  EXPECT_STREQ(name, "KEPT");
  EXPECT_EQ(keys_left(), 0);
}

TEST_F(DirPick, AFolderAloneMeansItsFiles) {
  make("gerber/top.gbr");
  make("gerber/bottom.gbr");
  char name[SLOT] = "";
  type({KEY_CTRL_X, 'g', 'e', 'r', 'b', 'e', 'r', KEY_ENTER, 't', KEY_ENTER});
  EXPECT_EQ(dir_pick(name, SLOT, 0, nullptr, "GBR"), 1);
  // The typed folder comes back in capitals and joined with a backslash, while the file name keeps
  // the case it has on the disk. Callers must therefore compare such paths without regard to case.
  EXPECT_STREQ(name, "GERBER\\top.gbr");
}

// The file in `name` need not exist, as its folder part alone sets the starting point. The list
// holds one.gbr and two.gbr but not three.gbr from above, so a single Down reaches two, and the
// folder keeps its case and slash.
TEST_F(DirPick, MotarnexStartsInTheFolderOfTheCurrentName) {
  key_program_set(KEY_PROGRAM_MOTARNEX);
  make("sub/one.gbr");
  make("sub/two.gbr");
  make("three.gbr");
  char name[SLOT] = "sub/old.gbr";
  type({KEY_ENTER, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(dir_pick(name, SLOT, 0, nullptr, "gbr"), 1);
  EXPECT_STREQ(name, "sub/two.gbr");
}

TEST_F(DirPick, TooManySelectionsFillTheListAndTheRestAreDropped) {
  for (const char* n : {"a.gbr", "b.gbr", "c.gbr"}) make(n);
  message_capture capture;
  char slots[2][SLOT] = {};
  type({KEY_ENTER, ' ', ' ', ' ', KEY_ENTER});
  // Three files are selected for two slots. The result counts the slots filled, and the third file
  // is dropped with one message.
  EXPECT_EQ(dir_pick(&slots[0][0], SLOT, 2, nullptr, "GBR"), 2);
  EXPECT_STREQ(slots[0], "a.gbr");
  EXPECT_STREQ(slots[1], "b.gbr");
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"list is full"});
}

// The slot numbers the picker asked about, counted from 1. It lives outside the tests because the
// two callbacks below are plain functions, and each run clears it first.
std::vector<int> asked_slots;
// Answering 0 passes over a slot but keeps the file for the next one; 1 lets the file in.
int skip_slot_one(int slot) {
  asked_slots.push_back(slot);
  return slot == 1 ? 0 : 1;
}
// A negative answer ends the filling, so later files are not asked about.
int stop_at_two(int slot) {
  asked_slots.push_back(slot);
  return slot == 2 ? -1 : 1;
}

TEST_F(DirPick, OnPickDecidesTheSlot) {
  for (const char* n : {"a.gbr", "b.gbr", "c.gbr"}) make(n);
  char slots[3][SLOT] = {};
  asked_slots.clear();
  type({KEY_ENTER, ' ', ' ', ' ', KEY_ENTER});
  // Slot 1 is passed over: A and B go to slots 2 and 3, and C finds no slot.
  EXPECT_EQ(dir_pick(&slots[0][0], SLOT, 3, skip_slot_one, "GBR"), 2);
  // A is refused slot 1 and gets 2, and B gets 3. C causes no fourth question since the slots have
  // run out, and the passed-over slot stays empty.
  EXPECT_EQ(asked_slots, (std::vector<int>{1, 2, 3}));
  EXPECT_STREQ(slots[0], "");
  EXPECT_STREQ(slots[1], "a.gbr");
  EXPECT_STREQ(slots[2], "b.gbr");

  char again[3][SLOT] = {};
  asked_slots.clear();
  type({KEY_ENTER, ' ', ' ', ' ', KEY_ENTER});
  // A fills slot 1, then the -1 for slot 2 stops the rest, so the count is 1 although three files
  // were selected.
  EXPECT_EQ(dir_pick(&again[0][0], SLOT, 3, stop_at_two, "GBR"), 1);
  EXPECT_EQ(asked_slots, (std::vector<int>{1, 2}));
  EXPECT_STREQ(again[0], "a.gbr");
  EXPECT_STREQ(again[1], "");
}

TEST_F(DirPick, APathLongerThanItsSlotIsNotCut) {
  make("a_long_file_name.gbr");
  message_capture capture;
  // Room for nine characters and the closing zero, while the file's name has 20. It is refused
  // whole, because a cut name could point at a different file.
  char name[10] = "";
  type({KEY_ENTER});
  EXPECT_EQ(dir_pick(name, sizeof name, 0, nullptr, "GBR"), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(capture.texts(),
            std::vector<std::string>{"name too long (at most 9 characters): \"a_long_file_name.gbr\""});
}

TEST_F(DirPick, ListSnapshotWithNumberedSelections) {
  for (const char* n : {"bottom.gbr", "drill.nc", "inner_layer_two.gbr", "top.gbr"}) make(n);
  char slots[4][SLOT] = {};
  std::string shot;
  type({KEY_CTRL_X, '*', '.', '*', KEY_ENTER, 't', ' ', 'b', ' '});
  when_waiting(
      [&] {
        const std::string path = dir_.file("PICK.TXT");
        // The snapshot has to be taken while the list waits for its last Enter, since the picker
        // closes its window on return. A failing ASSERT leaves just this lambda; `shot` then stays
        // empty and the comparison at the end fails too.
        ASSERT_EQ(video_snapshot_screen_text(path.c_str()), 1);
        shot = dir_.read("PICK.TXT");
      },
      {KEY_ENTER});
  EXPECT_EQ(dir_pick(&slots[0][0], SLOT, 4, nullptr, "GBR"), 2);
  EXPECT_STREQ(slots[0], "top.gbr");
  EXPECT_STREQ(slots[1], "bottom.gbr");
  EXPECT_EQ(shot, expected_file("dir_pick_list.txt"));
}

}  // namespace
