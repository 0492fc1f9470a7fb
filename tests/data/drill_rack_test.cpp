// Tests of drill racks: making, loading, saving and editing racks, with scripted screens.
#include "data/drill_rack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/heap.h"
#include "data/layer_table.h"
#include "data/units.h"
#include "platform/memory.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"
#include "core/messages.h"

namespace {

using bytes = std::vector<uint8_t>;

// Checks the drill rack code against rack images written out byte by byte and against the exact
// messages it shows. The header and append helpers do not use the program's encoder, so a mistake
// in the layout can't cancel itself out. The fixture clears the global rack, sets and layers and
// installs hooks that answer from `script`, which also collects the prompts and counts the editor
// calls. Where a question or message is expected, a message_capture must be alive during the call;
// its list holds the answers in order.
bytes header(int version, int count, int units, int status) {
  return {static_cast<uint8_t>(version & 0xFF), static_cast<uint8_t>((version >> 8) & 0xFF),
          static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>((count >> 8) & 0xFF),
          static_cast<uint8_t>(units), static_cast<uint8_t>(status)};
}

// One entry of the current layout is 22 bytes: the diameter with its low byte first, units, type
// and 16 spare bytes. 800000 is 0x000C3500 and gives 00 35 0C 00. The cast to unsigned lets
// negative diameters be shifted as bit patterns.
void append_entry(bytes& b, int32_t diameter, int units, int type, int spare = 0) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(diameter) >> (8 * i)) & 0xFF));
  b.push_back(static_cast<uint8_t>(units));
  b.push_back(static_cast<uint8_t>(type));
  for (int i = 0; i < 16; ++i) b.push_back(static_cast<uint8_t>(spare));
}

// An entry of the older layout is 6 bytes: diameter, units and one byte which the loader is
// expected to drop.
void append_old_entry(bytes& b, int32_t diameter, int units, int extra) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(diameter) >> (8 * i)) & 0xFF));
  b.push_back(static_cast<uint8_t>(units));
  b.push_back(static_cast<uint8_t>(extra));
}

bytes rack_bytes_now() {
  const uint8_t* r = drill_rack();
  if (!r) return {};
  return bytes(r, r + rack_bytes(set_count(r)));
}

// Diameters are stored in millionths of a millimetre whatever the units of the entry: 0.8 mm is
// 800000 and 0.25 inch is 6350000. A rack must be present.
int32_t diameter_at(int p) { return get_i32(rack_entry_at(drill_rack(), p) + RKE_DIAMETER); }

std::string line_at(int p) {
  char line[80];
  rack_editor_line(p, line, sizeof line);
  return line;
}

// Answers of the screens a test installs.
struct screen_script {
  std::string file_name;            // "" keeps the preset name
  int file_answer = 1;
  std::vector<long> numbers;        // answers to the number question, then Esc
  size_t next_number = 0;
  std::vector<std::string> prompts;
  int edits = 0;
};
screen_script script;

// One name serves every call, unlike the numbers, which are used up one by one. An answer other
// than 1 leaves the name untouched.
int ask_file_name(const char* prompt, const char*, char* name, int size) {
  script.prompts.emplace_back(prompt);
  if (script.file_answer != 1) return script.file_answer;
  if (!script.file_name.empty()) {
    std::memset(name, 0, static_cast<size_t>(size));
    std::strncpy(name, script.file_name.c_str(), static_cast<size_t>(size) - 1);
  }
  return 1;
}

int ask_number(const char* prompt, long* value) {
  script.prompts.emplace_back(prompt);
  // Running out counts as Esc, which ends the repeated question after a number that was refused.
  if (script.next_number >= script.numbers.size()) return -1;
  *value = script.numbers[script.next_number++];
  return 1;
}

int edit(int start) {
  ++script.edits;
  return start;
}

class DrillRackTest : public testing::Test {
 protected:
  // The rack, the tables and the script are global, so whatever an earlier test left has to go
  // first, a memory cap included.
  void SetUp() override {
    memory_set_limit(0);
    heap_reset();
    aperture_sets_reset();
    layer_table_reset();
    drill_rack_reset();
    script = screen_script{};
    drill_rack_screens screens{ask_file_name, ask_number, edit};
    drill_rack_screens_set_hook(&screens);
  }
  void TearDown() override {
    drill_rack_reset();
    aperture_sets_reset();
    layer_table_reset();
    messages_reset();
  }
  std::string path(const std::string& name) const { return tmp_.file(name); }
  temp_dir tmp_;
};

TEST_F(DrillRackTest, ASaveThroughTheScreensReportsTheWrite) {
  // Static, so that the lambda below can reach it without a capture. It outlives the test, hence
  // the clear when the test is run again.
  static std::vector<std::string> written;
  written.clear();
  drill_rack_screens screens{ask_file_name, ask_number, edit,
                             [](const char* name, int ok) { written.push_back(std::string(name) + (ok ? " ok" : " failed")); }};
  // Replaces the hooks of SetUp, which have no write report.
  drill_rack_screens_set_hook(&screens);
  ASSERT_EQ(create_drill_rack(2, UNIT_MM), 1);
  script.file_name = path("OUT.RCK");
  EXPECT_EQ(save_drill_rack(), 1);
  script.file_name = path("NO_SUCH_FOLDER/OUT.RCK");
  {
    // Takes the error message of the failed save; the report must come with ok 0 as well.
    message_capture capture;
    EXPECT_EQ(save_drill_rack(), 0);
  }
  EXPECT_EQ(written, (std::vector<std::string>{path("OUT.RCK") + " ok", path("NO_SUCH_FOLDER/OUT.RCK") + " failed"}));
}

TEST_F(DrillRackTest, SavedFileIsTheImageAndLoadsBack) {
  ASSERT_EQ(create_drill_rack(3, UNIT_MM), 1);
  rack_set_diameter(0, 0.8);
  rack_set_diameter(2, 1.25);
  EXPECT_STREQ(drill_rack_name(), "UNTITLED");
  bytes before = rack_bytes_now();
  std::string file = path("board.rck");
  ASSERT_EQ(save_drill_rack_as(file.c_str()), 1);
  EXPECT_EQ(drill_rack_changed(), 0);
  // The file still carries status 1, although the rack in memory counts as unchanged once the save
  // has succeeded.
  bytes expected = header(628, 3, UNIT_MM, 1);
  append_entry(expected, 800000, UNIT_MM, 12);
  append_entry(expected, 0, UNIT_MM, 12);
  append_entry(expected, 1250000, UNIT_MM, 12);
  EXPECT_EQ(tmp_.read("board.rck"), std::string(expected.begin(), expected.end()));

  free_drill_rack();
  // The name is looked up without regard to letter case, the extension added.
  ASSERT_EQ(load_drill_rack(path("BOARD").c_str()), 1);
  // The copy was taken while the rack was marked as changed. Loading clears that mark, and nothing
  // else may differ.
  before[SET_STATUS] = 0;
  EXPECT_EQ(rack_bytes_now(), before);
  EXPECT_EQ(std::string(drill_rack_name()), path("BOARD") + ".RCK");
}

TEST_F(DrillRackTest, LoadingClearsInvisibleMarksAndSpareBytes) {
  bytes file = header(628, 2, UNIT_INCH, 1);
  // 0x8C is type 12 with the top bit set. It must come back as plain 12 and visible, and the 0x55
  // bytes as zeros.
  append_entry(file, 889000, UNIT_INCH, 0x8C, 0x55);
  // Clearing the top bit would leave this type at 3, yet 12 is expected: the loader sets the type
  // instead of masking it.
  append_entry(file, 254000, UNIT_MIL, 0x03);
  file.push_back(0x99);  // trailing bytes are no part of the rack
  tmp_.write("a.rck", std::string(file.begin(), file.end()));
  message_capture capture;
  ASSERT_EQ(load_drill_rack(path("a.rck").c_str()), 1);
  // The file says changed, but a rack just loaded is not, so the status is 0.
  bytes expected = header(628, 2, UNIT_INCH, 0);
  append_entry(expected, 889000, UNIT_INCH, 12);
  append_entry(expected, 254000, UNIT_MIL, 12);
  EXPECT_EQ(rack_bytes_now(), expected);
  EXPECT_EQ(rack_is_invisible(0), 0);
  EXPECT_TRUE(capture.texts().empty());
}

TEST_F(DrillRackTest, OlderLayoutIsSpreadOut) {
  bytes file = header(325, 3, UNIT_MM, 1);
  append_old_entry(file, 600000, UNIT_MM, 0xAB);
  // A diameter of -1 passes through as it is: loading does not check the range of the diameters.
  append_old_entry(file, -1, UNIT_INCH, 0xCD);
  append_old_entry(file, 3175000, UNIT_MIL, 0x80);
  tmp_.write("old.rck", std::string(file.begin(), file.end()));
  ASSERT_EQ(load_drill_rack(path("old.rck").c_str()), 1);
  // In memory the rack has the current version and 22-byte entries. The odd last bytes 0xAB, 0xCD
  // and 0x80 have given way to type 12 and zeros.
  bytes expected = header(628, 3, UNIT_MM, 0);
  append_entry(expected, 600000, UNIT_MM, 12);
  append_entry(expected, -1, UNIT_INCH, 12);
  append_entry(expected, 3175000, UNIT_MIL, 12);
  EXPECT_EQ(rack_bytes_now(), expected);

  // Saved again it is a rack of the current layout.
  ASSERT_EQ(save_drill_rack_as(path("new.rck").c_str()), 1);
  // The status in the file is 0 here, as the rack was saved without having been changed since the
  // load.
  EXPECT_EQ(tmp_.read("new.rck"), std::string(expected.begin(), expected.end()));
}

TEST_F(DrillRackTest, MalformedRacksAreRefused) {
  struct Case {
    const char* what;
    bytes file;
    const char* message;  // %s is the file's name
  };
  // The header promises three entries and two follow.
  bytes short_entries = header(628, 3, 1, 0);
  append_entry(short_entries, 1, 1, 12);
  append_entry(short_entries, 2, 1, 12);
  bytes short_old = header(325, 2, 1, 0);
  append_old_entry(short_old, 1, 1, 0);
  // A list of one 64-byte entry is complete in itself, so it is the version that gets it refused.
  bytes list = header(247, 1, 1, 0);
  list.resize(6 + 64);
  // Too few bytes are a read error; a whole header with a wrong version or a count outside 1 to
  // 254 is an invalid file. The header is judged before the entries are read: the racks of 255
  // drills here have no entries at all and are still reported as invalid.
  const Case cases[] = {
      {"empty", {}, "error reading \"%s\""},
      {"three bytes", {0x74, 0x02, 0x01}, "error reading \"%s\""},
      {"an aperture list", list, "\"%s\" is not a valid RCK file"},
      {"version 629", header(629, 1, 1, 0), "\"%s\" is not a valid RCK file"},
      {"no drills", header(628, 0, 1, 0), "\"%s\" is not a valid RCK file"},
      {"negative count", header(628, -5, 1, 0), "\"%s\" is not a valid RCK file"},
      {"255 drills", header(628, 255, 1, 0), "\"%s\" is not a valid RCK file"},
      {"old layout, 255 drills", header(325, 255, 1, 0), "\"%s\" is not a valid RCK file"},
      {"entries cut short", short_entries, "error reading \"%s\""},
      {"old entries cut short", short_old, "error reading \"%s\""},
      {"header only", header(628, 1, 1, 0), "error reading \"%s\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(create_drill_rack(2, UNIT_MM), 1);
    save_drill_rack_as(path("keep.rck").c_str());  // unchanged, so no question
    tmp_.write("bad.rck", std::string(c.file.begin(), c.file.end()));
    std::string name = path("bad.rck");
    message_capture capture;
    EXPECT_EQ(load_drill_rack(name.c_str()), 0);
    // The previous rack is gone even though the load failed, and the name is already that of the
    // refused file.
    EXPECT_EQ(drill_rack(), nullptr);
    EXPECT_EQ(std::string(drill_rack_name()), name);
    char expected[200];
    std::snprintf(expected, sizeof expected, c.message, name.c_str());
    EXPECT_EQ(capture.texts(), std::vector<std::string>{expected});
    EXPECT_TRUE(capture.questions().empty());
  }
}

TEST_F(DrillRackTest, MissingFileLeavesNoRack) {
  ASSERT_EQ(create_drill_rack(2, UNIT_MM), 1);
  save_drill_rack_as(path("x.rck").c_str());
  message_capture capture;
  std::string name = path("none.rck");
  EXPECT_EQ(load_drill_rack(name.c_str()), 0);
  // As with a malformed file, the old rack does not survive the failed load.
  EXPECT_EQ(drill_rack(), nullptr);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"cannot find file \"" + name + "\""});
}

TEST_F(DrillRackTest, WriteFailureKeepsTheRackChanged) {
  ASSERT_EQ(create_drill_rack(1, UNIT_MM), 1);
  message_capture capture;
  std::string name = path("no/such/folder/r.rck");
  EXPECT_EQ(save_drill_rack_as(name.c_str()), 0);
  // The mark and the old name must outlast a failed write, or the user would not be asked to save
  // again and the work could be lost.
  EXPECT_EQ(drill_rack_changed(), 1);
  EXPECT_STREQ(drill_rack_name(), "UNTITLED");
  EXPECT_EQ(capture.texts(),
            std::vector<std::string>{"disk full or other error writing \"" + name + "\""});
}

TEST_F(DrillRackTest, SaveQuestionBeforeTheRackGoes) {
  struct Case {
    const char* what;
    int answer;
    std::string save_as;  // "" : the save would fail
    int result;
    int changed_after;
  };
  // A result of 1 lets the caller go on, -1 stops it. No goes on with the rack still marked as
  // changed. A failed save counts as Esc, so that the caller does not throw away a rack that was
  // never written.
  const Case cases[] = {
      {"No", 0, "", 1, 1},
      {"Esc", -1, "", -1, 1},
      {"Yes saves", 1, "saved.rck", 1, 0},
      {"Yes with a failed save is Esc", 1, "", -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(create_drill_rack(4, UNIT_MM), 1);
    // A path in a missing folder makes the save fail. For No and Esc no save is tried, so the name
    // does not matter there.
    script.file_name = c.save_as.empty() ? path("missing/dir/r.rck") : path(c.save_as);
    message_capture capture({c.answer});
    EXPECT_EQ(ask_save_rack_if_changed(), c.result);
    // The rack stays: whoever replaces it does so itself.
    ASSERT_NE(drill_rack(), nullptr);
    EXPECT_EQ(drill_rack_changed(), c.changed_after);
    EXPECT_EQ(capture.questions(),
              std::vector<std::string>{"The drill rack has been changed! Do you want to save it?"});
    if (!c.save_as.empty()) {
      // The 6-byte header and four entries of 22 bytes, 94 bytes in all.
      EXPECT_EQ(tmp_.read(c.save_as).size(), 6u + 4 * 22);
    }
    free_drill_rack();
  }
  // An unchanged rack has no question.
  ASSERT_EQ(create_drill_rack(1, UNIT_MM), 1);
  save_drill_rack_as(path("u.rck").c_str());
  message_capture capture;
  EXPECT_EQ(ask_save_rack_if_changed(), 1);
  EXPECT_TRUE(capture.questions().empty());
}

TEST_F(DrillRackTest, LoadingOverAChangedRack) {
  ASSERT_EQ(create_drill_rack(2, UNIT_MM), 1);
  ASSERT_EQ(save_drill_rack_as(path("two.rck").c_str()), 1);
  ASSERT_EQ(create_drill_rack(5, UNIT_MM), 1);  // changed, never saved
  {
    // Esc stops the load before anything is touched: the five drills and their name stay. The
    // result is -1, apart from the 0 of a load that failed.
    message_capture capture({-1});
    EXPECT_EQ(load_drill_rack(path("two.rck").c_str()), -1);
    EXPECT_EQ(drill_rack_count(), 5);
    EXPECT_STREQ(drill_rack_name(), "UNTITLED");
  }
  message_capture capture({0});
  EXPECT_EQ(load_drill_rack(path("two.rck").c_str()), 1);
  EXPECT_EQ(drill_rack_count(), 2);
  EXPECT_EQ(capture.questions(),
            std::vector<std::string>{"The drill rack has been changed! Do you want to save it?"});
}

TEST_F(DrillRackTest, SaveCommandAsksTheNamePresetToTheRacks) {
  {
    message_capture capture;
    // With no rack the command ends before the file question. The check of the prompts further
    // down relies on this, as it finds a single one after both calls.
    EXPECT_EQ(save_drill_rack(), 0);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"No drill rack loaded"});
  }
  ASSERT_EQ(create_drill_rack(1, UNIT_MM), 1);
  script.file_name = path("named");
  EXPECT_EQ(save_drill_rack(), 1);
  // The extension is added to the typed name, and the full name becomes the rack's own.
  EXPECT_EQ(std::string(drill_rack_name()), path("named") + ".RCK");
  EXPECT_EQ(script.prompts, std::vector<std::string>{"Filename for saving this rack"});
  script.file_answer = -1;
  EXPECT_EQ(save_drill_rack(), -1);
}

TEST_F(DrillRackTest, NewRackRules) {
  struct Case {
    const char* what;
    std::vector<long> numbers;
    int result;
    int drills;  // 0: no rack
    std::vector<std::string> texts;
  };
  // 254 is the limit. A larger number brings the message and the question again, and in the third
  // case the script has run out, so the second question is answered with Esc. Zero and negative
  // numbers end the command at once, without a message.
  const Case cases[] = {
      {"254 drills", {254}, 1, 254, {}},
      {"255 asks again", {255, 3}, 1, 3, {"rack is full"}},
      {"far too many, then Esc", {100000}, 0, 0, {"rack is full"}},
      {"none", {0}, 0, 0, {}},
      {"negative", {-3}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A rack left from the previous case would be marked as changed and bring up the save
    // question, for which the capture holds no answer.
    drill_rack_reset();
    script = screen_script{};
    script.numbers = c.numbers;
    drill_rack_screens screens{ask_file_name, ask_number, edit};
    drill_rack_screens_set_hook(&screens);
    message_capture capture;
    EXPECT_EQ(new_drill_rack(UNIT_INCH), c.result);
    EXPECT_EQ(drill_rack_count(), c.drills);
    EXPECT_EQ(capture.texts(), c.texts);
    // The editor opens on a new rack once, and not at all when none was made.
    EXPECT_EQ(script.edits, c.result == 1 ? 1 : 0);
    if (c.drills) {
      EXPECT_STREQ(drill_rack_name(), "UNTITLED");
      EXPECT_EQ(drill_rack_changed(), 1);
      EXPECT_EQ(drill_rack()[SET_UNITS], UNIT_INCH);
      for (int p = 0; p < c.drills; ++p) {
        rack_entry e = decode_rack_entry(rack_entry_at(drill_rack(), p));
        EXPECT_EQ(e.diameter, 0);
        EXPECT_EQ(e.units, UNIT_INCH);
        EXPECT_EQ(e.type_byte, APT_DRILL);
      }
    }
  }
}

TEST_F(DrillRackTest, NewRackNotMadeKeepsTheOldOne) {
  ASSERT_EQ(create_drill_rack(2, UNIT_MM), 1);
  rack_set_diameter(1, 0.7);
  script.numbers = {0};
  // Answering No does not yet drop the old rack. It goes when a new one is really made, and the 0
  // drills prevent that.
  message_capture capture({0});  // not saved
  EXPECT_EQ(new_drill_rack(UNIT_MM), 0);
  ASSERT_EQ(drill_rack_count(), 2);
  EXPECT_EQ(diameter_at(1), 700000);
  EXPECT_EQ(drill_rack_changed(), 1);
  EXPECT_EQ(script.edits, 0);
  // Esc at the save question asks nothing further.
  message_capture cancelled({-1});
  // The scripted number is used up, so a further number question would get Esc and the result
  // would be 0. The -1 shows that the command stopped at the save question.
  EXPECT_EQ(new_drill_rack(UNIT_MM), -1);
  EXPECT_EQ(drill_rack_count(), 2);
}

TEST_F(DrillRackTest, LoadCommandAsksFirstThenLoads) {
  ASSERT_EQ(create_drill_rack(2, UNIT_MM), 1);
  ASSERT_EQ(save_drill_rack_as(path("one.rck").c_str()), 1);
  ASSERT_EQ(create_drill_rack(5, UNIT_MM), 1);  // changed
  script.file_name = path("one.rck");
  message_capture capture({0});
  // The save question comes before the file name. The rack is still marked as changed when the
  // load starts, and the load must not ask a second time.
  EXPECT_EQ(load_drill_rack_asking(), 1);
  EXPECT_EQ(drill_rack_count(), 2);
  EXPECT_EQ(capture.questions().size(), 1u);  // asked once only
  EXPECT_EQ(script.prompts, std::vector<std::string>{"Load rack file"});
  // Esc at the file name keeps the rack.
  script.file_answer = -1;
  // The rack just loaded is unchanged, so the file name is the first question here.
  EXPECT_EQ(load_drill_rack_asking(), -1);
  EXPECT_EQ(drill_rack_count(), 2);
}

TEST_F(DrillRackTest, GrowingForMissingTools) {
  // T5 met with a rack of three drills: T4 and T5 are added with diameter 0.
  ASSERT_EQ(create_drill_rack(3, UNIT_MM), 1);
  for (int p = 0; p < 3; ++p) rack_set_diameter(p, 0.1 * (p + 1));
  // Saving clears the changed mark, so the mark found after growing comes from the growing itself.
  ASSERT_EQ(save_drill_rack_as(path("r.rck").c_str()), 1);
  // The first argument is the number of drills wanted, not how many to add. The units go to the
  // new entries; the header keeps those of the rack.
  EXPECT_EQ(drill_rack_grow(5, UNIT_INCH), RACK_GROWN);
  ASSERT_EQ(drill_rack_count(), 5);
  EXPECT_EQ(drill_rack_changed(), 1);
  EXPECT_EQ(diameter_at(2), 300000);
  for (int p = 3; p < 5; ++p) {
    rack_entry e = decode_rack_entry(rack_entry_at(drill_rack(), p));
    EXPECT_EQ(e.diameter, 0);
    EXPECT_EQ(e.type_byte, APT_DRILL);
    EXPECT_EQ(e.units, UNIT_INCH);
  }
  EXPECT_EQ(drill_rack()[SET_UNITS], UNIT_MM);
  // Five drills already cover tool 4: the rack is not cut down.
  EXPECT_EQ(drill_rack_grow(4, UNIT_MM), RACK_NOT_GROWN);
  // Being refused for the limit of 254 leaves the rack usable, as the next call shows by growing
  // it to exactly that size.
  EXPECT_EQ(drill_rack_grow(255, UNIT_MM), RACK_GROW_FULL);
  EXPECT_EQ(drill_rack_grow(254, UNIT_MM), RACK_GROWN);

  // Without a rack one is made.
  drill_rack_reset();
  // Here the units go into the header as well, as there is no older rack to keep them from.
  EXPECT_EQ(drill_rack_grow(2, UNIT_MIL), RACK_GROWN);
  EXPECT_EQ(drill_rack_count(), 2);
  EXPECT_EQ(drill_rack()[SET_UNITS], UNIT_MIL);
  EXPECT_STREQ(drill_rack_name(), "UNTITLED");

  // A rack of 200 drills takes 6 + 200 * 22 = 4406 bytes, and 16 are left. The two drills there
  // must survive the failure.
  memory_set_limit(memory_in_use() + 16);
  EXPECT_EQ(drill_rack_grow(200, UNIT_MIL), RACK_GROW_NO_MEMORY);
  EXPECT_EQ(drill_rack_count(), 2);
  memory_set_limit(0);
}

TEST_F(DrillRackTest, EditorLines) {
  ASSERT_EQ(create_drill_rack(3, UNIT_MM), 1);
  rack_set_diameter(0, 0.8);
  rack_set_diameter(1, 12.5);
  int two[] = {1};
  // Takes a list of positions counted from 0, its length and the new state. Position 1 is T2,
  // whose line then ends in a star.
  rack_set_invisible(two, 1, 1);
  EXPECT_EQ(line_at(0), "T1   0.800 mm   ");
  EXPECT_EQ(line_at(1), "T2   12.500mm  *");
  EXPECT_EQ(line_at(2), "T3   0.000 mm   ");
  // A position past the last drill gives an empty line.
  EXPECT_EQ(line_at(3), "");
  rack_cycle_units();  // mm -> mil
  // 0.8 mm is 31.496 mil, shown with two decimals. Cycling the units changes the display; the
  // stored diameter stays in millionths of a millimetre.
  EXPECT_EQ(line_at(0), "T1   31.50 mil  ");
  rack_cycle_units();  // mil -> inch
  EXPECT_EQ(line_at(0), "T1   0.0315\"    ");
  rack_cycle_units();
  EXPECT_EQ(drill_rack()[SET_UNITS], UNIT_MM);

  std::string printed = tmp_.file("print.txt");
  FILE* f = std::fopen(printed.c_str(), "w");
  ASSERT_TRUE(f);
  // The printout is a heading followed by the editor's own lines, the star of an invisible drill
  // included.
  EXPECT_EQ(print_drill_rack(f), 1);
  std::fclose(f);
  EXPECT_EQ(tmp_.read("print.txt"),
            " Code Diameter\nT1   0.800 mm   \nT2   12.500mm  *\nT3   0.000 mm   \n");
}

TEST_F(DrillRackTest, DiameterOnlyChangesBeyondTheShownValue) {
  ASSERT_EQ(create_drill_rack(1, UNIT_INCH), 1);
  // Written past rack_set_diameter to get a value finer than the display: 889100 / 25400000 is
  // 0.035004 inch. The status is then cleared by hand, so that a change can be seen.
  put_i32(rack_entry_at(drill_rack(), 0) + RKE_DIAMETER, 889100);  // 0.035004 inch, shown 0.0350
  drill_rack()[SET_STATUS] = 0;
  struct Case {
    double typed;
    int changed;
    int32_t stored;
  };
  // The typed value is compared with the shown 0.0350, not with the stored one. 0.0351 lies 0.0001
  // from the shown value and is taken, giving 0.0351 * 25400000 = 891540, though it is less than
  // 0.0001 from the stored 0.035004. Typing a shown value again therefore never rounds the stored
  // diameter.
  const Case cases[] = {
      {0.0350, 0, 889100},   // the shown value typed again
      {0.03509, 0, 889100},  // closer than 0.0001
      {0.0351, 1, 891540},
      {0.0351, 0, 891540},
      {0.25, 1, 6350000},
  };
  // The cases build on each other: the second 0.0351 changes nothing because the first has already
  // stored it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(rack_set_diameter(0, c.typed), c.changed);
    EXPECT_EQ(diameter_at(0), c.stored);
  }
  EXPECT_EQ(drill_rack_changed(), 1);
  message_capture capture;
  EXPECT_EQ(rack_set_diameter(0, -1.0), 0);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"value too small"});
}

TEST_F(DrillRackTest, AddingAndRemovingDrills) {
  ASSERT_EQ(create_drill_rack(3, UNIT_MM), 1);
  // Diameters of 1, 2 and 3 mm, so that each drill can be recognised after it has moved.
  for (int p = 0; p < 3; ++p) rack_set_diameter(p, p + 1.0);
  // The new drill goes in front of the one at position 1, with diameter 0 and units of its own;
  // those behind it move up by one.
  ASSERT_EQ(rack_insert_drill(1, UNIT_INCH), 1);
  ASSERT_EQ(drill_rack_count(), 4);
  EXPECT_EQ(diameter_at(0), 1000000);
  EXPECT_EQ(diameter_at(1), 0);
  EXPECT_EQ(drill_rack()[RACK_HEADER_SIZE + RACK_ENTRY_SIZE + RKE_UNITS], UNIT_INCH);
  EXPECT_EQ(diameter_at(2), 2000000);
  EXPECT_EQ(diameter_at(3), 3000000);
  // A position equal to the count is allowed and appends.
  ASSERT_EQ(rack_insert_drill(4, UNIT_MM), 1);  // at the end
  EXPECT_EQ(drill_rack_count(), 5);

  {
    // The first answer is No and leaves the rack alone, the second is Yes and removes the 1 mm
    // drill. The inserted drill of diameter 0 then becomes the first.
    message_capture capture({0, 1});
    EXPECT_EQ(rack_remove_drill(0), 0);
    EXPECT_EQ(rack_remove_drill(0), 1);
    EXPECT_EQ(capture.questions(), (std::vector<std::string>{"Remove this drill - are you sure?",
                                                             "Remove this drill - are you sure?"}));
  }
  ASSERT_EQ(drill_rack_count(), 4);
  EXPECT_EQ(diameter_at(0), 0);
  EXPECT_EQ(diameter_at(1), 2000000);

  drill_rack_reset();
  ASSERT_EQ(create_drill_rack(1, UNIT_MM), 1);
  {
    message_capture capture({1});
    // The last drill is refused before the question is put, so the prepared Yes is not used.
    EXPECT_EQ(rack_remove_drill(0), 0);
    EXPECT_EQ(drill_rack_count(), 1);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"you will need at least one drill"});
    EXPECT_TRUE(capture.questions().empty());
  }

  ASSERT_EQ(create_drill_rack(254, UNIT_MM), 1);
  message_capture capture;
  EXPECT_EQ(rack_insert_drill(0, UNIT_MM), 0);
  EXPECT_EQ(drill_rack_count(), 254);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"rack is full"});
}

TEST_F(DrillRackTest, SizeChangesMakeRackLayersRecomputeExtents) {
  ASSERT_EQ(create_drill_rack(2, UNIT_MM), 1);
  // Layer 0 takes its apertures from the rack. Layer 1 uses another set and serves as the control:
  // it must not be marked.
  layer_table[0].aperture_set = RACK_SET;
  layer_table[0].flags = LAYER_HOLDS_DATA;
  layer_table[1].aperture_set = 0;
  layer_table[1].flags = LAYER_HOLDS_DATA;
  int first[] = {0};
  // Hiding a drill does not change any size, so the extents stay valid.
  rack_set_invisible(first, 1, 1);
  EXPECT_EQ(layer_table[0].extents_stale, 0);
  rack_set_diameter(0, 2.0);
  EXPECT_NE(layer_table[0].extents_stale, 0);
  EXPECT_EQ(layer_table[1].extents_stale, 0);
  // So does a rack put in its place.
  layer_table[0].extents_stale = 0;
  // Saved first, so that the load puts no question. The file holds the same diameters, which shows
  // that replacing the rack is enough to mark the layer.
  ASSERT_EQ(save_drill_rack_as(path("r.rck").c_str()), 1);
  ASSERT_EQ(load_drill_rack(path("r.rck").c_str()), 1);
  EXPECT_NE(layer_table[0].extents_stale, 0);
  EXPECT_EQ(layer_table[1].extents_stale, 0);
}

TEST_F(DrillRackTest, EditorNeedsARack) {
  message_capture capture;
  // Without a rack the start position comes back unchanged and the editor hook is not called.
  EXPECT_EQ(edit_drill_rack(7), 7);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"No drill rack loaded"});
  EXPECT_EQ(script.edits, 0);
  ASSERT_EQ(create_drill_rack(1, UNIT_MM), 1);
  edit_drill_rack(0);
  EXPECT_EQ(script.edits, 1);
}

}  // namespace

namespace {

TEST_F(DrillRackTest, TheRackReadFromAStreamIsTheImageAsMemoryHeldIt) {
  ASSERT_EQ(create_drill_rack(3, UNIT_MM), 1);
  rack_set_diameter(1, 0.6);
  const int invisible[] = {2};
  rack_set_invisible(invisible, 1, 1);
  const bytes before = rack_bytes_now();
  std::FILE* out = std::fopen(path("WORK.BIN").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(write_drill_rack_stream(out), 1);
  // Stands for whatever follows the rack in a larger file. The reader has to stop exactly at the
  // end of the rack, or the four bytes read next would not match.
  std::fputs("NEXT", out);
  std::fclose(out);
  std::FILE* in = std::fopen(path("WORK.BIN").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  uint8_t* rack = read_drill_rack_stream(in, "WORK.BIN");
  char next[5] = {};
  EXPECT_EQ(std::fread(next, 1, 4, in), 4u);
  std::fclose(in);
  ASSERT_NE(rack, nullptr);
  EXPECT_STREQ(next, "NEXT");
  // Changed byte and invisible mark as they were; not installed.
  EXPECT_EQ(bytes(rack, rack + before.size()), before);
  EXPECT_NE(drill_rack(), rack);
  // Reading alone leaves the current rack in place; this call makes the image that was read the
  // current one.
  drill_rack_install(rack);
  EXPECT_EQ(rack_bytes_now(), before);
}

TEST_F(DrillRackTest, ABadRackInAStreamIsRefused) {
  struct Case {
    const char* what;
    bytes image;
    const char* message;
  };
  bytes whole = header(628, 2, 0, 0);
  append_entry(whole, 100, 0, 12);
  append_entry(whole, 200, 0, 12);
  bytes cut = whole;
  // Leaves the 6-byte header and 14 of the 22 bytes of the first entry.
  cut.resize(20);
  // A stream has to hold the current layout: version 325, which load_drill_rack spreads out, is
  // refused here.
  const Case cases[] = {
      {"short header", {0x74, 0x02}, "error reading \"W\""},
      {"older version", header(325, 1, 0, 0), "\"W\" is not a valid RCK file"},
      {"no drills", header(628, 0, 0, 0), "\"W\" is not a valid RCK file"},
      {"too many", header(628, 255, 0, 0), "\"W\" is not a valid RCK file"},
      {"cut short", cut, "error reading \"W\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("W");
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(c.image.data(), 1, c.image.size(), out);
    std::fclose(out);
    std::FILE* in = std::fopen(file.c_str(), "rb");
    message_capture capture;
    // The name passed in is used for the messages alone, as the stream is already open. It is
    // therefore "W" that appears there and not the full path.
    EXPECT_EQ(read_drill_rack_stream(in, "W"), nullptr);
    std::fclose(in);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{c.message});
  }
}

}  // namespace
