// The file-name entry in its four modes on a temporary folder: existing and
// missing files, devices, folders, the overwrite and append answers, the
// picker on F10, names longer than their field, and the prompt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/messages.h"
#include "platform/video.h"
#include "tests/support/message_capture.h"
#include "tests/ui/file_fixture.h"
#include "ui/file_name_edit.h"
#include "ui/file_names.h"
#include "ui/file_overwrite.h"
#include "ui/forms.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/windows.h"

namespace {

using FileNameEdit = FileTest;

// The longest name in characters; the buffers are one byte larger for the closing zero.
constexpr int WIDTH = 20;
// The keys that finish the entry, ended by a 0. Esc and F10 are not listed and still end it.
const int EXIT_KEYS[] = {KEY_ENTER, KEY_DOWN, 0};

// One run of the entry: the folder's contents, the name and mode, the keys and answers fed in, and
// all that must come out of it.
struct edit_case {
  const char* what;
  std::vector<std::string> files;  // made first; a name ending in "/" is a folder
  const char* start;
  int mode;
  const char* extension;
  std::string typed;         // replaces the old name (the first key replaces the selection)
  std::vector<int> more;     // keys after the typed text
  std::vector<int> answers;  // to the questions
  // 1 when the name is accepted, 0 when it is refused and should be edited again, -1 when the
  // entry is cancelled and the old name is back.
  int result;
  const char* name;
  // The key that ended the entry. A refused name turns Enter into 0, so that a caller stays in the
  // field, while another exit key such as Down is kept even then.
  int key;
  std::vector<std::string> said;
  std::vector<std::string> asked;
  bool moved_aside;          // an overwrite of the name is in progress
};

// The question of mode -1, where "no" is still an acceptance and leads to appending. In mode 0
// "no" refuses the name.
const std::string EXISTS_APPEND = "\"OLD.LST\" already exists! Press Y to overwrite, N to append:";
const std::string EXISTS_OVERWRITE = "\"OLD.LST\" already exists! Do you want to overwrite it? ";

// Mode 1 wants an existing file, trying the extension as well as the bare name. Mode 0 wants a
// file to write, mode -1 one to write or append to, and mode -2 takes any name. Typed names come
// back in capitals, though the files are made in small letters, so finding them must ignore case.
const edit_case CASES[] = {
    {"mode 1: the default extension found", {"data.gbr"}, "", 1, "GBR", "data", {KEY_ENTER}, {}, 1, "DATA.GBR",
     KEY_ENTER, {}, {}, false},
    {"mode 1: the bare name found", {"readme"}, "", 1, "GBR", "readme", {KEY_ENTER}, {}, 1, "README", KEY_ENTER, {},
     {}, false},
    {"mode 1: missing", {}, "", 1, "GBR", "nope", {KEY_ENTER}, {}, 0, "NOPE", 0, {"cannot find file \"NOPE\""}, {},
     false},
    {"mode 1: a device is no file", {}, "", 1, "GBR", "prn", {KEY_ENTER}, {}, 0, "PRN", 0,
     {"cannot find file \"PRN\""}, {}, false},
    {"mode 1: a folder is no file", {"gerber/"}, "", 1, "", "gerber", {KEY_ENTER}, {}, 0, "GERBER", 0,
     {"\"GERBER\" is a directory"}, {}, false},
    {"mode 1: another exit key is kept", {}, "", 1, "GBR", "nope", {KEY_DOWN}, {}, 0, "NOPE", KEY_DOWN,
     {"cannot find file \"NOPE\""}, {}, false},
    {"mode 1: blanks are removed", {"data.gbr"}, "", 1, "GBR", " d a ta ", {KEY_ENTER}, {}, 1, "DATA.GBR", KEY_ENTER,
     {}, {}, false},
    {"mode 0: a new file gets the extension", {}, "", 0, "LST", "out", {KEY_ENTER}, {}, 1, "OUT.LST", KEY_ENTER, {},
     {}, false},
    {"mode 0: DIR.X\\DATA", {"dir.x/"}, "", 0, "APR", "dir.x\\data", {KEY_ENTER}, {}, 1, "DIR.X\\DATA.APR",
     KEY_ENTER, {}, {}, false},
    {"mode 0: overwrite agreed", {"old.lst"}, "", 0, "LST", "old", {KEY_ENTER}, {1}, 1, "OLD.LST", KEY_ENTER, {},
     {EXISTS_OVERWRITE}, true},
    {"mode 0: overwrite refused", {"old.lst"}, "", 0, "LST", "old", {KEY_ENTER}, {0}, 0, "OLD.LST", 0, {},
     {EXISTS_OVERWRITE}, false},
    {"mode 0: Esc at the question", {"old.lst"}, "KEEP", 0, "LST", "old", {KEY_ENTER}, {-1}, -1, "KEEP", KEY_ENTER,
     {}, {EXISTS_OVERWRITE}, false},
    {"mode 0: a folder cannot be written", {"sub/"}, "", 0, "", "sub", {KEY_ENTER}, {}, 0, "SUB", 0,
     {"\"SUB\" is a directory"}, {}, false},
    {"mode 0: a missing folder", {}, "", 0, "LST", "nodir/x", {KEY_ENTER}, {}, 0, "NODIR/X.LST", 0,
     {"cannot find the folder of \"NODIR/X.LST\""}, {}, false},
    {"mode -1: Y overwrites", {"old.lst"}, "", -1, "LST", "old", {KEY_ENTER}, {1}, 1, "OLD.LST", KEY_ENTER, {},
     {EXISTS_APPEND}, true},
    {"mode -1: N appends", {"old.lst"}, "", -1, "LST", "old", {KEY_ENTER}, {0}, 1, "OLD.LST", KEY_ENTER, {},
     {EXISTS_APPEND}, false},
    {"mode -1: Esc cancels", {"old.lst"}, "KEEP", -1, "LST", "old", {KEY_ENTER}, {-1}, -1, "KEEP", KEY_ENTER, {},
     {EXISTS_APPEND}, false},
    {"mode -1: the printer, no question", {}, "", -1, "LST", "prn", {KEY_ENTER}, {}, 1, "PRN", KEY_ENTER, {}, {},
     false},
    {"mode -1: a device's colon goes", {}, "", -1, "LST", "lpt1:", {KEY_ENTER}, {}, 1, "LPT1", KEY_ENTER, {}, {},
     false},
    {"mode -2: takes the extension of an existing file", {"data.gbr"}, "", -2, "GBR", "data", {KEY_ENTER}, {}, 1,
     "DATA.GBR", KEY_ENTER, {}, {}, false},
    {"mode -2: else any name as typed", {}, "", -2, "GBR", "new", {KEY_ENTER}, {}, 1, "NEW", KEY_ENTER, {}, {},
     false},
    {"Esc: the old name back", {}, "KEEP", 0, "LST", "other", {KEY_ESC}, {}, -1, "KEEP", KEY_ESC, {}, {}, false},
    {"an empty name cancels", {}, "KEEP", 0, "LST", "", {KEY_CTRL_X, KEY_ENTER}, {}, -1, "KEEP", KEY_ENTER, {}, {},
     false},
};

// Each case gets a folder of its own, because an agreed overwrite renames files and would change
// what the next case finds.
TEST_F(FileNameEdit, Modes) {
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.what);
    temp_dir here;
    std::filesystem::current_path(here.path());
    for (const auto& f : c.files) {
      if (f.back() == '/')
        std::filesystem::create_directories(here.file(f));
      else
        here.write(f, "old");
    }
    // The answers are used up in order: 1 for yes, 0 for no, -1 for Esc.
    message_capture capture(c.answers);
    char name[WIDTH + 1];
    std::snprintf(name, sizeof name, "%s", c.start);
    keys(c.typed, c.more);
    int key = 0;
    EXPECT_EQ(file_name_edit(5, 2, name, c.extension, c.mode, WIDTH, EXIT_KEYS, &key), c.result);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(capture.texts(), c.said);
    EXPECT_EQ(capture.questions(), c.asked);
    // Agreeing to overwrite does not destroy the old file: it is moved aside until the caller
    // commits or abandons. Appending (N in mode -1) must leave it in place, so nothing is pending
    // then.
    EXPECT_EQ(file_overwrite_pending("OLD.LST"), c.moved_aside ? 1 : 0);
    // Nothing that existed is lost: the old file is there or moved aside.
    for (const auto& f : c.files)
      if (f.back() != '/') {
        const std::string kept = c.moved_aside ? here.read(".OLD.LST.old") : here.read(f);
        EXPECT_EQ(kept, "old") << f;
      }
    EXPECT_EQ(keys_left(), 0);
    // The next case expects no overwrite of OLD.LST in progress unless it agrees to one itself.
    file_overwrite_reset();
    // Leaves the case's folder before `here` goes out of scope at the end of the pass.
    std::filesystem::current_path(dir_.path());
  }
}

TEST_F(FileNameEdit, TheHelpLineOffersTheListAndComesBack) {
  message_capture capture;
  ui_help_line_show("the field's help");
  char name[WIDTH + 1] = "";
  keys("x", {KEY_ENTER});
  int key = 0;
  EXPECT_EQ(file_name_edit(5, 2, name, "", -2, WIDTH, EXIT_KEYS, &key), 1);
  // The first text shown has the F10 hint added and the last is the plain help again. What comes
  // between is left open, hence the "at least two" above.
  const std::vector<std::string> shown = capture.progress();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.front(), "the field's help (press {F10} for list)");
  EXPECT_EQ(shown.back(), "the field's help");
}

// The question is answered with yes and the name is refused all the same, with key 0 so that the
// field is edited again. Nothing has been moved aside by then and the file keeps its contents.
TEST_F(FileNameEdit, AReadOnlyFileIsNotOverwritten) {
  make("old.lst", "old");
  ASSERT_EQ(chmod("old.lst", 0444), 0);
  message_capture capture({1});
  char name[WIDTH + 1] = "";
  keys("old", {KEY_ENTER});
  int key = 0;
  EXPECT_EQ(file_name_edit(5, 2, name, "LST", 0, WIDTH, EXIT_KEYS, &key), 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"cannot overwrite \"OLD.LST\": \"OLD.LST\" is read-only"});
  EXPECT_EQ(contents("old.lst"), "old");
  EXPECT_EQ(file_overwrite_pending("OLD.LST"), 0);
}

TEST_F(FileNameEdit, F10PicksAFileAndAPickedNameNeedsNoQuestion) {
  make("a.lst", "a");
  make("b.lst", "b");
  message_capture capture;
  char name[WIDTH + 1] = "";
  // F10, the wildcard as offered, "B", Enter.
  type({KEY_F10, KEY_ENTER, 'b', KEY_ENTER});
  int key = 0;
  EXPECT_EQ(file_name_edit(5, 2, name, "LST", 0, WIDTH, EXIT_KEYS, &key), 1);
  // A picked name keeps the case it has on the disk, whereas a typed one is put into capitals.
  EXPECT_STREQ(name, "b.lst");
  // The caller sees F10 as the key that ended the entry, which tells a picked name from a typed
  // one.
  EXPECT_EQ(key, KEY_F10);
  EXPECT_TRUE(capture.questions().empty());
  // Picking an existing file for writing agrees to overwrite it.
  EXPECT_EQ(file_overwrite_pending("b.lst"), 1);
  EXPECT_EQ(contents("b.lst"), "<missing>");
  EXPECT_EQ(file_overwrite_abandon("b.lst"), 1);
  EXPECT_EQ(contents("b.lst"), "b");
}

TEST_F(FileNameEdit, F10WithNothingPickedEditsAgain) {
  make("a.lst");
  message_capture capture;
  char name[WIDTH + 1] = "PART";
  type({KEY_F10, KEY_ESC});
  int key = 0;
  // Leaving the picker with Esc gives 0 and key 0, the same as a refused name. "PART" is not
  // looked up on the way, so no message about a missing file appears.
  EXPECT_EQ(file_name_edit(5, 2, name, "LST", 1, WIDTH, EXIT_KEYS, &key), 0);
  EXPECT_EQ(key, 0);
  EXPECT_STREQ(name, "PART");
  EXPECT_TRUE(capture.texts().empty());
}

TEST_F(FileNameEdit, APickedPathLongerThanTheFieldIsRefused) {
  // 48 characters: with the slash the folder just fits the field of 50, but with "/board.gbr" it
  // makes 58.
  const std::string folder = "a_folder_with_a_rather_long_name_for_a_dos_field";
  make(folder + "/board.gbr");
  key_program_set(KEY_PROGRAM_MOTARNEX);  // the picker starts in the name's folder
  message_capture capture;
  char name[FILE_NAME_FIELD_SIZE];
  std::snprintf(name, sizeof name, "%s/", folder.c_str());
  type({KEY_F10, KEY_ENTER});  // a single match is taken at once
  int key = 0;
  EXPECT_EQ(file_name_edit(5, 2, name, "GBR", 1, FILE_NAME_FIELD_WIDTH, EXIT_KEYS, &key), 0);
  const std::string path = folder + "/board.gbr";
  EXPECT_EQ(capture.texts(),
            std::vector<std::string>{"name too long (at most 50 characters): \"" + path + "\""});
  // The refused path must not reach the buffer, not even in part; the name is what it was before
  // F10.
  EXPECT_EQ(std::string(name), folder + "/");
}

// The path has 68 characters, more than the 50 of a form's field, so the prompt must scroll and go
// by the size of the buffer.
TEST_F(FileNameEdit, ThePromptTakesPathsLongerThanItsWindow) {
  const std::string path = "a_folder_with_a_rather_long_name/and_a_file_with_a_long_name_too.gbr";
  make(path);
  message_capture capture;
  char name[FILE_PATH_SIZE];
  std::snprintf(name, sizeof name, "%s", path.c_str());
  // End comes first because a character typed at once would replace the whole name. Enter then
  // accepts it unchanged.
  type({KEY_END, KEY_ENTER});
  EXPECT_EQ(file_name_prompt(name, sizeof name, "File to read", "GBR", 1), 1);
  // A name that was not edited is put into capitals as well, and the file is found in spite of it.
  std::string upper = path;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(std::string(name), upper);
  EXPECT_TRUE(capture.texts().empty());
}

TEST_F(FileNameEdit, ThePromptAlternatesRowsAndRepeatsUntilAccepted) {
  make("here.gbr");
  std::vector<int> tops;
  // Each time the prompt waits for a key, its window's top row is noted.
  const auto look = [&] { tops.push_back(window_get(window_top())->top); };
  char name[FILE_PATH_SIZE] = "";
  // "NO" is not found, the message window closes with the next key and the
  // name is edited again.
  when_waiting(
      [&] {
        look();
        // Armed from inside the first wait, so that these keys come after "NO" has been refused.
        // The 'h' closes the message and must also count as the first letter, or the name would be
        // "ERE".
        when_waiting(look, {'h', 'e', 'r', 'e', KEY_ENTER});
      },
      {'n', 'o', KEY_ENTER});
  EXPECT_EQ(file_name_prompt(name, sizeof name, "File to read", "GBR", 1), 1);
  EXPECT_STREQ(name, "HERE.GBR");
  // Two waits mean that one call of the prompt covered both the refused and the accepted name. The
  // second row is not compared.
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_EQ(tops[0], 7);
  when_waiting(look, {KEY_ESC});
  EXPECT_EQ(file_name_prompt(name, sizeof name, "File to read", "GBR", 1), -1);
  ASSERT_EQ(tops.size(), 3u);
  // The next call opens at row 5 where the first opened at 7. Esc then gives -1 and leaves the
  // name alone.
  EXPECT_EQ(tops[2], 5);
  EXPECT_STREQ(name, "HERE.GBR");
}

TEST_F(FileNameEdit, PromptSnapshot) {
  char name[FILE_PATH_SIZE] = "BOARD.LST";
  std::string shot;
  when_waiting(
      [&] {
        const std::string path = dir_.file("PROMPT.TXT");
        ASSERT_EQ(video_snapshot_screen_text(path.c_str()), 1);
        shot = dir_.read("PROMPT.TXT");
      },
      {KEY_ESC});
  EXPECT_EQ(file_name_prompt(name, sizeof name, "Filename for list (\"PRN\" for printer)", "LST", -1), -1);
  EXPECT_EQ(shot, expected_file("file_name_prompt.txt"));
}

TEST_F(FileNameEdit, AFormFieldAgreesToOverwriteAndTheCallerCommits) {
  make("out.lst", "old");
  char file[FILE_NAME_FIELD_SIZE] = "";
  // The last value is the field's default extension, which turns the typed "out" into OUT.LST.
  form_field fields[1] = {{file, FIELD_FILE_NEW, 0, "File", nullptr, nullptr, nullptr, nullptr, "LST"}};
  message_capture capture({1});
  keys("out", {KEY_ENTER});
  EXPECT_EQ(form_run(fields, 1, "Output"), 1);
  EXPECT_STREQ(file, "OUT.LST");
  EXPECT_EQ(capture.questions(), std::vector<std::string>{"\"OUT.LST\" already exists! Do you want to overwrite it? "});
  // The caller appends to the name, as it always did, and commits.
  FILE* f = std::fopen("OUT.LST", "a");
  // The old file was moved aside when the question was answered, so appending starts from an empty
  // file and the result is "new", not "oldnew".
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  std::fclose(f);
  // Until this call the old file could still be brought back. The listing shows hidden names too,
  // so a copy left aside would appear in it.
  EXPECT_EQ(file_overwrite_commit(file), 1);
  EXPECT_EQ(listing(), std::vector<std::string>{"OUT.LST"});
  EXPECT_EQ(contents("OUT.LST"), "new");
}

// Three entries into one field. An overwrite belongs to the name that the field holds, so it
// survives the same name being entered again and ends when the name changes.
TEST_F(FileNameEdit, ANameChangedInTheSameFieldPutsTheOldFileBack) {
  make("first.lst", "first");
  char file[FILE_NAME_FIELD_SIZE] = "";
  // A single answer is supplied, for the one question expected over all three entries.
  message_capture capture({1});
  int key = 0;
  keys("first", {KEY_ENTER});
  EXPECT_EQ(file_name_edit(5, 2, file, "LST", 0, FILE_NAME_FIELD_WIDTH, EXIT_KEYS, &key), 1);
  EXPECT_EQ(file_overwrite_pending("FIRST.LST"), 1);
  EXPECT_EQ(contents("first.lst"), "<missing>");
  // The same name again: nothing more to ask, the old file stays aside.
  keys("first", {KEY_ENTER});
  EXPECT_EQ(file_name_edit(5, 2, file, "LST", 0, FILE_NAME_FIELD_WIDTH, EXIT_KEYS, &key), 1);
  EXPECT_EQ(file_overwrite_pending("FIRST.LST"), 1);
  // Another name: the caller will not write FIRST.LST, so it comes back.
  keys("second", {KEY_ENTER});
  EXPECT_EQ(file_name_edit(5, 2, file, "LST", 0, FILE_NAME_FIELD_WIDTH, EXIT_KEYS, &key), 1);
  // No call to abandon was needed: accepting SECOND.LST already ended the overwrite of FIRST.LST
  // and restored its contents.
  EXPECT_EQ(file_overwrite_pending("FIRST.LST"), 0);
  EXPECT_EQ(contents("first.lst"), "first");
  EXPECT_EQ(capture.questions().size(), 1u);
}

}  // namespace
