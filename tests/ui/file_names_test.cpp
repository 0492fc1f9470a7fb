// Default extensions, devices, existence and folders of the names the user
// types, on DOS names and host paths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/message_capture.h"
#include "tests/ui/file_fixture.h"
#include "ui/file_names.h"

namespace {

using FileNames = FileTest;

// `added` is the result when the extension only fills a gap, `replaced` the result when it takes
// the place of the one already there. The two differ only for names that have an extension, end in
// a dot or end in a colon.
struct extension_case {
  const char* name;
  const char* extension;
  const char* added;
  const char* replaced;
};

// Only a dot in the last path part counts, after either slash: "DIR.X\\DATA" still gains ".APR". A
// bare trailing dot counts as an extension already given, so "DATA." is left alone by adding but
// becomes "DATA.APR" by replacing. The extension goes in upper case while the name keeps its own
// case. Devices take no extension and lose their colon.
const extension_case EXTENSIONS[] = {
    {"DATA", "APR", "DATA.APR", "DATA.APR"},
    {"DATA", "apr", "DATA.APR", "DATA.APR"},
    {"DATA", ".APR", "DATA.APR", "DATA.APR"},
    {"DATA.GBR", "APR", "DATA.GBR", "DATA.APR"},
    {"DATA.", "APR", "DATA.", "DATA.APR"},
    {"DIR.X\\DATA", "APR", "DIR.X\\DATA.APR", "DIR.X\\DATA.APR"},
    {"dir.x/data", "APR", "dir.x/data.APR", "dir.x/data.APR"},
    {"dir.x/data.gbr", "APR", "dir.x/data.gbr", "dir.x/data.APR"},
    {"/home/user/boards/top_copper", "GBR", "/home/user/boards/top_copper.GBR", "/home/user/boards/top_copper.GBR"},
    {"A:DATA", "APR", "A:DATA.APR", "A:DATA.APR"},
    {"PRN", "APR", "PRN", "PRN"},
    {"prn:", "LST", "prn", "prn"},
    {"LPT1:", "LST", "LPT1", "LPT1"},
    {"C:\\DEV\\COM2", "LST", "C:\\DEV\\COM2", "C:\\DEV\\COM2"},
    {"DATA", "", "DATA", "DATA"},
    {"", "APR", "", ""},
    {"OUT:", "", "OUT:", "OUT"},
};

// Each row goes through the functions that return a string and those that edit a buffer in place,
// so the two forms cannot drift apart.
TEST_F(FileNames, DefaultExtensions) {
  for (const auto& c : EXTENSIONS) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(name_with_extension(c.name, c.extension), c.added);
    EXPECT_EQ(name_replacing_extension(c.name, c.extension), c.replaced);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.name);
    EXPECT_EQ(add_extension(buffer, sizeof buffer, c.extension), 1);
    EXPECT_STREQ(buffer, c.added);
    // The add above changed the buffer, so the replace needs the original name written again.
    std::snprintf(buffer, sizeof buffer, "%s", c.name);
    EXPECT_EQ(replace_extension(buffer, sizeof buffer, c.extension), 1);
    EXPECT_STREQ(buffer, c.replaced);
  }
}

TEST_F(FileNames, AnExtensionThatDoesNotFitIsRefusedNotCut) {
  message_capture said;
  char buffer[9] = "ABCDEFGH";  // full
  EXPECT_EQ(add_extension(buffer, sizeof buffer, "APR"), -1);
  EXPECT_STREQ(buffer, "ABCDEFGH");
  EXPECT_EQ(said.texts(), std::vector<std::string>{"name too long (at most 8 characters): \"ABCDEFGH.APR\""});
  // Eight characters, the four of ".APR" and the terminator make 13, the smallest buffer that
  // takes this name.
  char room[13] = "ABCDEFGH";
  EXPECT_EQ(add_extension(room, sizeof room, "APR"), 1);
  EXPECT_STREQ(room, "ABCDEFGH.APR");
}

// The last path part is compared without regard to case, with or without a colon. A name with an
// extension, such as "PRN.LST", counts as a file here.
TEST_F(FileNames, Devices) {
  for (const char* device : {"PRN", "prn:", "COM1", "COM4", "LPT1", "LPT4", "AUX", "NUL", "SUB\\PRN", "sub/lpt2"}) {
    SCOPED_TRACE(device);
    EXPECT_EQ(file_is_device(device), 1);
  }
  for (const char* name : {"PRN.LST", "COM5", "PRINTER", "", "LPT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(file_is_device(name), 0);
  }
}

struct exists_case {
  const char* name;
  const char* extension;
  int found;
  const char* after;
};

// The buffer comes back holding the name that was found, or the bare name when nothing was, in
// upper case and without a trailing colon. The files are made in lower case, so a hit also proves
// that the search ignores case.
TEST_F(FileNames, FileExistsTriesTheExtensionFirst) {
  make("board.gbr");
  make("BOARD");
  make("readme");
  make("sub/part.gbr");
  make_folder("GERBER");
  const exists_case cases[] = {
      {"board", "GBR", 1, "BOARD.GBR"},         // the extended name wins
      {"board.gbr", "GBR", 1, "BOARD.GBR"},
      {"readme", "GBR", 1, "README"},           // only the bare name exists
      {"readme:", "GBR", 1, "README"},
      {"missing", "GBR", 0, "MISSING"},
      {"sub\\part", "GBR", 1, "SUB\\PART.GBR"},
      {"sub/part", "gbr", 1, "SUB/PART.GBR"},
      {"PRN", "GBR", 0, "PRN"},                 // a device is no file
      {"gerber", "", 0, "GERBER"},              // nor is a folder
      {"", "GBR", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.name);
    EXPECT_EQ(file_exists(buffer, sizeof buffer, c.extension), c.found);
    EXPECT_STREQ(buffer, c.after);
  }
  // An extended name that would not fit is not taken.
  char tight[6] = "board";
  // Six bytes hold "board" and its terminator but not ".GBR", so the bare file BOARD made above is
  // found instead.
  EXPECT_EQ(file_exists(tight, sizeof tight, "GBR"), 1);
  EXPECT_STREQ(tight, "BOARD");
}

TEST_F(FileNames, IsDirectory) {
  make("plain.txt");
  make_folder("Folder");
  // -1 means there is nothing of that name, which covers the empty name and devices, while 0 is
  // kept for a plain file.
  EXPECT_EQ(is_directory(""), -1);
  EXPECT_EQ(is_directory("missing"), -1);
  EXPECT_EQ(is_directory("PLAIN.TXT"), 0);
  EXPECT_EQ(is_directory("FOLDER"), 1);
  EXPECT_EQ(is_directory("folder/"), 1);
  EXPECT_EQ(is_directory("."), 1);
  EXPECT_EQ(is_directory("PRN"), -1);
  EXPECT_EQ(is_directory((dir_.path() + "/folder").c_str()), 1);
}

}  // namespace
