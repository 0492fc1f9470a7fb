// DOS names and files on a temporary folder: lookup without case, wildcard
// search, handles, attributes and devices.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "tests/support/temp_dir.h"

namespace {

// The folder holds names in mixed case on purpose (board.gbr, Sub, Sub/Drill.Txt), so that a
// lookup in another case has something to find. The reset on both sides of a test keeps what one
// test leaves in the file services from reaching the next.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos_files_reset();
    mkdir(dir.file("Sub").c_str(), 0777);
    dir.write("board.gbr", "gerber");
    dir.write("Sub/Drill.Txt", "drill");
  }
  void TearDown() override { dos_files_reset(); }
  // The folder in DOS spelling: backslashes.
  std::string dos(const std::string& name) const {
    // Only the joint is a backslash. The folder's own path keeps its host slashes, so these names
    // mix both separators, as in /tmp/x\BOARD.GBR.
    std::string s = dir.path() + "\\" + name;
    return s;
  }
  temp_dir dir;
};

// The result is 1 for a name that exists, 0 for a new name in a folder that exists, and -1 when
// the folder part cannot be followed. Only -1 goes with a null host_tail.
struct resolve_case {
  const char* dos_name;
  int result;
  const char* host_tail;  // after the folder
};

TEST_F(DosFilesTest, NamesResolveWithoutCase) {
  // Parts that exist take their spelling on the host, while a new last part keeps the caller's:
  // SUB\NEW.TXT gives /Sub/NEW.TXT. A file used as a folder, BOARD.GBR\X, fails like a missing
  // folder.
  const resolve_case cases[] = {
      {"BOARD.GBR", 1, "/board.gbr"},
      {"board.gbr", 1, "/board.gbr"},
      {"SUB\\DRILL.TXT", 1, "/Sub/Drill.Txt"},
      {"sub/drill.txt", 1, "/Sub/Drill.Txt"},
      {"SUB\\NEW.TXT", 0, "/Sub/NEW.TXT"},
      {"New.Apr", 0, "/New.Apr"},
      {"SUB", 1, "/Sub"},
      {"NOSUCH\\X.TXT", -1, nullptr},
      {"BOARD.GBR\\X", -1, nullptr},
  };
  for (const resolve_case& c : cases) {
    SCOPED_TRACE(c.dos_name);
    char out[4096];
    EXPECT_EQ(dos_resolve_path(dos(c.dos_name).c_str(), out, sizeof out), c.result);
    // After a -1 the content of out is not looked at; the error code is checked instead.
    if (c.host_tail) {
      EXPECT_EQ(std::string(out), dir.path() + c.host_tail);
    } else {
      EXPECT_EQ(dos_error(), DOS_PATH_NOT_FOUND);
    }
  }
}

// This needs a host file system that tells case apart, or the second write would replace the first
// file.
TEST_F(DosFilesTest, ExactSpellingWinsOverOtherCases) {
  dir.write("LIST.APR", "upper");
  dir.write("list.apr", "lower");
  EXPECT_EQ(dos_host_path(dos("list.apr").c_str()), dir.file("list.apr"));
  EXPECT_EQ(dos_host_path(dos("LIST.APR").c_str()), dir.file("LIST.APR"));
  // List.Apr has no exact match, so the first name in byte order wins: L (0x4C) sorts before l
  // (0x6C). The order in which the host lists the folder has no say.
  EXPECT_EQ(dos_host_path(dos("List.Apr").c_str()), dir.file("LIST.APR"));  // byte order
}

TEST_F(DosFilesTest, DriveAndRelativeNames) {
  char previous[4096];
  // The working directory belongs to the whole process, so it is saved here and put back at the
  // end. The checks in between are EXPECTs, so a failing one still gets to the last chdir.
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // The drive letter is dropped. Without a backslash after it the name stays relative; with one,
  // as in C:\TMP below, it starts at the host's root.
  EXPECT_EQ(dos_host_path("C:BOARD.GBR"), "board.gbr");
  EXPECT_EQ(dos_host_path(".\\SUB\\drill.txt"), "./Sub/Drill.Txt");
  // The .. is kept and not folded away; each part is looked up on its own, which is why the result
  // still contains Sub.
  EXPECT_EQ(dos_host_path("sub\\..\\Board.gbr"), "Sub/../board.gbr");
  EXPECT_EQ(dos_host_path("C:\\TMP"), "/tmp");
  EXPECT_EQ(chdir(previous), 0);
}

TEST_F(DosFilesTest, StreamsOpenWithoutCaseAndNewFilesKeepTheirName) {
  FILE* f = dos_fopen(dos("BOARD.GBR").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Zero-filled and longer than the six bytes of the file, so the text is terminated for the
  // string comparison.
  char text[16] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, f), 6u);
  EXPECT_STREQ(text, "gerber");
  EXPECT_EQ(dos_fclose(f), 0);

  f = dos_fopen(dos("SUB\\Out.LST").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("list\n", f);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(dir.read("Sub/Out.LST"), "list\n");
  // Appending under another spelling has to find Out.LST. Making a second file OUT.lst instead
  // would leave the first with one line.
  f = dos_fopen(dos("sub\\OUT.lst").c_str(), "a");
  ASSERT_NE(f, nullptr);
  std::fputs("more\n", f);
  EXPECT_EQ(dos_fclose(f), 0);
  EXPECT_EQ(dir.read("Sub/Out.LST"), "list\nmore\n");

  EXPECT_EQ(dos_fopen(dos("MISSING.GBR").c_str(), "r"), nullptr);
  EXPECT_EQ(dos_error(), DOS_FILE_NOT_FOUND);
  EXPECT_NE(std::string(dos_error_text()).find("MISSING.GBR"), std::string::npos);
  // Mode w creates a file but not the folder it would lie in.
  EXPECT_EQ(dos_fopen(dos("NOPE\\X").c_str(), "w"), nullptr);
  EXPECT_EQ(dos_error(), DOS_PATH_NOT_FOUND);
  // A folder is refused at the open itself. On Linux a plain fopen of a folder for reading
  // succeeds and only the read fails.
  EXPECT_EQ(dos_fopen(dos("SUB").c_str(), "r"), nullptr);
  EXPECT_EQ(dos_error(), DOS_ACCESS_DENIED);
}

TEST_F(DosFilesTest, HandlesReadWriteSeek) {
  int h = dos_create(dos("DATA.BIN").c_str(), 0);
  // DOS keeps handles 0 to 4 for the standard devices, so the first one handed out is 5 or higher.
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_write(h, "0123456789", 10), 10);
  // The last argument is the origin: 0 the start, 1 the current position, 2 the end; the result is
  // the new position. Reading three bytes from 3 leaves 6, -2 from the end of ten bytes is 8, and
  // 1 further is 9. There one byte remains for the next read, and the one after it gets 0.
  EXPECT_EQ(dos_seek(h, 3, 0), 3);
  char buf[4] = {};
  EXPECT_EQ(dos_read(h, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "345");
  EXPECT_EQ(dos_seek(h, -2, 2), 8);
  EXPECT_EQ(dos_seek(h, 1, 1), 9);
  EXPECT_EQ(dos_read(h, buf, 3), 1);
  EXPECT_EQ(dos_read(h, buf, 3), 0);
  EXPECT_EQ(dos_close(h), 1);
  EXPECT_EQ(dos_close(h), -1);
  EXPECT_EQ(dos_error(), DOS_INVALID_HANDLE);
  EXPECT_EQ(dos_read(0, buf, 1), -1);  // never a descriptor we did not open
  EXPECT_EQ(dos_error(), DOS_INVALID_HANDLE);

  h = dos_open(dos("data.bin").c_str(), DOS_READ);
  ASSERT_GE(h, 5);
  // The handle was opened with DOS_READ, so a write fails with -1 and not with a count of 0.
  EXPECT_EQ(dos_write(h, "x", 1), -1);
  EXPECT_EQ(dos_close(h), 1);
  EXPECT_EQ(dos_create_new(dos("DATA.BIN").c_str(), 0), -1);
  EXPECT_EQ(dos_error(), DOS_FILE_EXISTS);
  EXPECT_EQ(dos_open(dos("NONE.BIN").c_str(), DOS_READ), -1);
  EXPECT_EQ(dos_error(), DOS_FILE_NOT_FOUND);
}

TEST_F(DosFilesTest, DeleteRenameAndAttributes) {
  EXPECT_EQ(dos_get_attributes(dos("BOARD.GBR").c_str()), DOS_ATTR_ARCHIVE);
  EXPECT_EQ(dos_get_attributes(dos("sub").c_str()), DOS_ATTR_DIRECTORY);
  // Only read-only is set, yet it reads back together with the archive attribute, which a plain
  // file reports anyway.
  EXPECT_EQ(dos_set_attributes(dos("BOARD.GBR").c_str(), DOS_ATTR_READ_ONLY), 1);
  EXPECT_EQ(dos_get_attributes(dos("board.gbr").c_str()), DOS_ATTR_ARCHIVE | DOS_ATTR_READ_ONLY);
  // Read-only holds even for root.
  EXPECT_EQ(dos_fopen(dos("BOARD.GBR").c_str(), "a"), nullptr);
  EXPECT_EQ(dos_error(), DOS_ACCESS_DENIED);
  EXPECT_EQ(dos_delete(dos("BOARD.GBR").c_str()), -1);
  // The file must be writable again, and must have survived the refused delete, for the rename to
  // have something to move.
  EXPECT_EQ(dos_set_attributes(dos("BOARD.GBR").c_str(), 0), 1);
  EXPECT_EQ(dos_rename(dos("BOARD.GBR").c_str(), dos("SUB\\Top.GBR").c_str()), 1);
  EXPECT_EQ(dir.read("Sub/Top.GBR"), "gerber");
  // A target that exists is refused, although the host's own rename would replace it without a
  // word. The source stays where it is, which the delete on the next line relies on.
  EXPECT_EQ(dos_rename(dos("sub\\top.gbr").c_str(), dos("sub\\drill.txt").c_str()), -1);
  EXPECT_EQ(dos_delete(dos("SUB\\TOP.GBR").c_str()), 1);
  EXPECT_EQ(dos_get_attributes(dos("SUB\\TOP.GBR").c_str()), -1);
  EXPECT_EQ(dos_delete(dos("SUB\\TOP.GBR").c_str()), -1);
  EXPECT_EQ(dos_error(), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos_make_directory(dos("SUB\\DEEP").c_str()), 1);
  EXPECT_EQ(dos_remove_directory(dos("sub\\deep").c_str()), 1);
}

struct wildcard_case {
  const char* pattern;
  const char* name;
  int match;
};

TEST(DosWildcard, TableOfCases) {
  // A pattern's .* also matches a name without an extension (README, board). A ? before a dot or
  // at the end may stand for nothing, so FOO?.TXT matches foo.txt, but inside a name it needs a
  // character: A?B does not match ab.
  const wildcard_case cases[] = {
      {"*.GBR", "board.gbr", 1},   {"*.GBR", "board.gbrx", 0}, {"*.GBR", "board", 0},
      {"B?ARD.*", "board.gbr", 1}, {"*.*", "README", 1},       {"*.*", "a.b.c", 1},
      {"BOARD.*", "board", 1},     {"BOARD.*", "boards", 0},   {"FOO?.TXT", "foo.txt", 1},
      {"FOO?.TXT", "fooX.txt", 1}, {"FOO?.TXT", "fooXY.txt", 0}, {"FOO??", "foo", 1},
      {"A?B", "ab", 0},            {"A?B", "axb", 1},          {"*", "x.y", 1},
      {"*.apr", "LIST.APR", 1},    {"?", "ab", 0},               {"a*b*c", "aXbYc", 1},
      {"a*b*c", "aXbY", 0},        {"LIST.APR", "list.apr", 1}, {"LIST.APR", "list.apr~", 0},
      {"*1.*", "layer1.gbr", 1},   {"*1.*", "layer2.gbr", 0},
  };
  for (const wildcard_case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match);
  }
}

// Both 0 (no more names) and -1 (an error) end the loop, so an empty list does not tell them
// apart. The tests call dos_find_first directly where that matters.
std::vector<std::string> find_all(const std::string& pattern, int attributes) {
  std::vector<std::string> names;
  dos_find_data f;
  for (int r = dos_find_first(pattern.c_str(), attributes, &f); r == 1; r = dos_find_next(&f))
    names.push_back(f.name);
  return names;
}

TEST_F(DosFilesTest, FindFirstAndNextOverWildcards) {
  dir.write("b.apr", "1");
  dir.write("A.APR", "22");
  dir.write("c.APRX", "3");
  dir.write(".hidden.apr", "4");
  using names = std::vector<std::string>;
  // The names come in byte order, not in the order of writing: A (0x41) before b (0x62), and the
  // dot of .hidden.apr (0x2E) before both. A leading dot makes a file hidden, so it shows only
  // when asked for.
  EXPECT_EQ(find_all(dos("*.APR"), 0), (names{"A.APR", "b.apr"}));
  EXPECT_EQ(find_all(dos("*.apr"), DOS_ATTR_HIDDEN), (names{".hidden.apr", "A.APR", "b.apr"}));
  EXPECT_EQ(find_all(dos("SUB\\*.*"), 0), (names{"Drill.Txt"}));
  // Nothing follows the separator, so the pattern is empty and matches no name.
  EXPECT_EQ(find_all(dos("sub/"), 0), names{});
  EXPECT_EQ(find_all(dos("S*"), DOS_ATTR_DIRECTORY), (names{"Sub"}));
  EXPECT_EQ(find_all(dos("S*"), 0), names{});
  // The directory attribute adds folders to the plain files and does not replace them: Drill.Txt
  // is still listed, next to the . and .. entries.
  EXPECT_EQ(find_all(dos("SUB\\*"), DOS_ATTR_DIRECTORY), (names{".", "..", "Drill.Txt"}));

  dos_find_data f;
  ASSERT_EQ(dos_find_first(dos("A.APR").c_str(), 0, &f), 1);
  EXPECT_EQ(f.size, 2u);
  EXPECT_EQ(f.attributes, DOS_ATTR_ARCHIVE);
  // A DOS date holds the years since 1980 from bit 9 upwards, so a file of 2024 gives 44. The
  // host's clock must stand at 2020 or later.
  EXPECT_GE(f.date >> 9, 2020 - 1980);  // written just now
  EXPECT_EQ(dos_find_next(&f), 0);
  // A search without a match is 0 and ends like a finished one; only a folder that does not exist
  // is an error, -1.
  EXPECT_EQ(dos_find_first(dos("*.XYZ").c_str(), 0, &f), 0);
  EXPECT_EQ(dos_error(), DOS_NO_MORE_FILES);
  EXPECT_EQ(dos_find_first(dos("NOSUCH\\*.*").c_str(), 0, &f), -1);
  EXPECT_EQ(dos_error(), DOS_PATH_NOT_FOUND);

  // A search ended early is closed.
  ASSERT_EQ(dos_find_first(dos("*.APR").c_str(), 0, &f), 1);
  dos_find_close(&f);
  // The search had given A.APR and b.apr was still to come, so 0 here shows that closing ended it.
  EXPECT_EQ(dos_find_next(&f), 0);
}

struct device_case {
  const char* name;
  int kind;
};

TEST(DosDevices, NamesAreRecognised) {
  // Case, a trailing colon and a folder in front do not matter, but an extension makes the name an
  // ordinary file, as PRN.TXT shows. Printer ports stop at LPT4.
  const device_case cases[] = {
      {"PRN", DOS_DEVICE_PRINTER},  {"prn", DOS_DEVICE_PRINTER},    {"LPT1:", DOS_DEVICE_PRINTER},
      {"lpt4", DOS_DEVICE_PRINTER}, {"NUL", DOS_DEVICE_NUL},        {"C:\\DEV\\NUL", DOS_DEVICE_NUL},
      {"con", DOS_DEVICE_CON},      {"COM1", DOS_DEVICE_SERIAL},    {"AUX:", DOS_DEVICE_SERIAL},
      {"CLOCK$", DOS_DEVICE_CLOCK}, {"PRN.TXT", DOS_NO_DEVICE},     {"PRNX", DOS_NO_DEVICE},
      {"LPT5", DOS_NO_DEVICE},      {"board.gbr", DOS_NO_DEVICE},   {"", DOS_NO_DEVICE},
  };
  for (const device_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos_device(c.name), c.kind);
  }
}

TEST_F(DosFilesTest, DevicesOpenAsDevices) {
  FILE* f = dos_fopen("nul", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_GT(std::fputs("gone", f), 0);
  EXPECT_EQ(dos_fclose(f), 0);
  int h = dos_open("NUL", DOS_READ);
  ASSERT_GE(h, 5);
  char c;
  // NUL reads as an empty file: 0 at once, not an error.
  EXPECT_EQ(dos_read(h, &c, 1), 0);
  EXPECT_EQ(dos_close(h), 1);
  // COM1 is known as a device, yet opening it fails with not ready and makes no file of that name.
  EXPECT_EQ(dos_fopen("COM1", "w"), nullptr);
  EXPECT_EQ(dos_error(), DOS_NOT_READY);
  char out[64];
  // A device has no host path, so resolving fails although the name can be opened.
  EXPECT_EQ(dos_resolve_path("PRN", out, sizeof out), -1);
  EXPECT_EQ(dos_delete("NUL"), -1);
}

TEST(DosTemp, TmpChoosesTheFolder) {
  temp_dir dir;
  const char* old = std::getenv("TMP");
  // Copied before setenv is called, because the text that getenv points to may change with it.
  // Afterwards old only tells whether TMP was set at all.
  std::string saved = old ? old : "";
  setenv("TMP", dir.path().c_str(), 1);
  EXPECT_EQ(std::string(dos_temp_dir()), dir.path());
  setenv("TMP", "/no/such/folder", 1);
  // Only the missing folder itself is ruled out; which folder takes its place is left open here.
  EXPECT_NE(std::string(dos_temp_dir()), "/no/such/folder");
  if (old)
    setenv("TMP", saved.c_str(), 1);
  else
    unsetenv("TMP");
}

}  // namespace
