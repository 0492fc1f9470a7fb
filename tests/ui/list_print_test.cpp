// Printing a list window to a file or the printer: the text written, new
// files, appending and overwriting, the printer without a question, a
// failed write that keeps the old file, Alt P in a list and in a form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_shell.h"
#include "tests/support/message_capture.h"
#include "tests/ui/file_fixture.h"
#include "ui/color_roles.h"
#include "ui/file_names.h"
#include "ui/forms.h"
#include "ui/key_codes.h"
#include "ui/list_print.h"
#include "ui/list_view.h"
#include "ui/windows.h"

namespace {

// Prints a list window through list_print() and compares the file it leaves, character by
// character. The window is opened with a title and a header, and draw() supplies the lines both
// for the screen and for the printed copy. A derived fixture must fill names() before it calls
// this SetUp, because the number of entries is taken there. Tests queue the file name and the
// answers as keys before they print, since the call returns only when the dialog is over. The
// result is 1 for printed, 0 for Esc and -1 for a failed write.
class ListPrint : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    window_ = window_open(2, 10, 8, 40, ROLE_MENU);
    ASSERT_GE(window_, 0);
    window_title(window_, "Layers");
    window_header(window_, "No  Name");
    list_view_start(window_, 0, static_cast<int>(names().size()), draw);
  }
  void TearDown() override {
    window_close(window_);
    // Takes back the command set by the printer test, so that it does not reach later tests.
    dos_set_print_command(nullptr);
    FileTest::TearDown();
  }
  // Static, because draw() is passed as a plain function and has no fixture object. The list
  // therefore outlives a test, and each fixture fills it anew.
  static std::vector<std::string>& names() {
    static std::vector<std::string> n;
    return n;
  }
  // Entries count from 0 but are shown from 1. With a buffer the line is copied, cut to
  // LIST_COPY_SIZE; with null it is drawn in the top window.
  static void draw(int entry, char* copy) {
    const std::string text = std::to_string(entry + 1) + " " + names()[static_cast<size_t>(entry)];
    if (copy)
      std::snprintf(copy, LIST_COPY_SIZE, "%s", text.c_str());
    else
      window_printf(window_top(), "%s", text.c_str());
  }
  int print(char* name, int size) { return list_print(name, size, window_, draw); }
  int window_ = -1;
};

// A printout starts and ends with a blank line, so two of them appended to one file stay apart.
const char* const PRINTED = "\nLayers\nNo  Name\n1 top\n2 bottom\n3 drill\n\n";

class ThreeLayers : public ListPrint {
 protected:
  void SetUp() override {
    names() = {"top", "bottom", "drill"};
    ListPrint::SetUp();
  }
};

TEST_F(ThreeLayers, ToANewFile) {
  char name[FILE_PATH_SIZE] = "";
  keys("out", {KEY_ENTER});
  EXPECT_EQ(print(name, sizeof name), 1);
  EXPECT_STREQ(name, "OUT.LST");
  EXPECT_EQ(contents("OUT.LST"), PRINTED);
}

TEST_F(ThreeLayers, AppendingToAnExistingFile) {
  make("out.lst", "old\n");
  char name[FILE_PATH_SIZE] = "";
  keys("out", {KEY_ENTER, 'n'});
  EXPECT_EQ(print(name, sizeof name), 1);
  EXPECT_EQ(contents("out.lst"), std::string("old\n") + PRINTED);
  EXPECT_EQ(listing(), std::vector<std::string>{"out.lst"});
}

TEST_F(ThreeLayers, OverwritingAnExistingFile) {
  make("out.lst", "old\n");
  char name[FILE_PATH_SIZE] = "";
  keys("out", {KEY_ENTER, 'y'});
  EXPECT_EQ(print(name, sizeof name), 1);
  // The new file has the name as accepted; the old one is gone.
  EXPECT_EQ(listing(), std::vector<std::string>{"OUT.LST"});
  EXPECT_EQ(contents("OUT.LST"), PRINTED);
}

TEST_F(ThreeLayers, ThePrinterWithoutAQuestion) {
  // The command gets the printout on its standard input, and cat puts it into a file that can be
  // compared.
  dos_set_print_command("cat > printed.txt");
  message_capture capture;
  char name[FILE_PATH_SIZE] = "";
  keys("prn", {KEY_ENTER});
  EXPECT_EQ(print(name, sizeof name), 1);
  // The printer's name gets no extension.
  EXPECT_STREQ(name, "PRN");
  EXPECT_EQ(contents("printed.txt"), PRINTED);
  EXPECT_TRUE(capture.questions().empty());
  EXPECT_TRUE(capture.texts().empty());
}

TEST_F(ThreeLayers, AFailedWriteKeepsTheOldFile) {
  make("out.lst", "old\n");
  message_capture capture({1});  // overwrite
  // Makes the write fail after the overwrite question has been answered, when the old file could
  // already be lost.
  dos_inject_write_fault(10);
  char name[FILE_PATH_SIZE] = "";
  keys("out", {KEY_ENTER, 'f'});  // 'f': Fail at the disk-error question
  EXPECT_EQ(print(name, sizeof name), -1);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"disk full or other error writing \"OUT.LST\""});
  // Neither a partial OUT.LST nor a temporary file may be left beside the old one.
  EXPECT_EQ(listing(), std::vector<std::string>{"out.lst"});
  EXPECT_EQ(contents("out.lst"), "old\n");
  // The 'f' must have been used by the disk-error question.
  EXPECT_EQ(keys_left(), 0);
}

TEST_F(ThreeLayers, AFullDeviceBehindTheName) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  // Writing through this link fails as on a full disk, without an injected fault.
  ASSERT_EQ(symlink("/dev/full", "full.lst"), 0);
  {
    // Appending to it fails, and says so.
    message_capture capture({0});
    // Appending follows the link to the device, so the write fails and 'f' answers the question.
    // The link itself must remain.
    char name[FILE_PATH_SIZE] = "";
    keys("full", {KEY_ENTER, 'f'});
    EXPECT_EQ(print(name, sizeof name), -1);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"disk full or other error writing \"FULL.LST\""});
    EXPECT_EQ(listing(), std::vector<std::string>{"full.lst"});
  }
  {
    // Overwriting replaces the link by a file of the list; only the link
    // was moved aside and deleted.
    message_capture capture({1});
    char name[FILE_PATH_SIZE] = "";
    // No 'f' is needed this time: the list goes into a new file, not to the device.
    keys("full", {KEY_ENTER});
    EXPECT_EQ(print(name, sizeof name), 1);
    EXPECT_EQ(listing(), std::vector<std::string>{"FULL.LST"});
    EXPECT_EQ(contents("FULL.LST"), PRINTED);
  }
}

TEST_F(ThreeLayers, EscWritesNothing) {
  char name[FILE_PATH_SIZE] = "";
  keys("out", {KEY_ESC});
  EXPECT_EQ(print(name, sizeof name), 0);
  EXPECT_TRUE(listing().empty());
}

class LongList : public ListPrint {
 protected:
  void SetUp() override {
    names().clear();
    for (int i = 0; i < 20; ++i) names().push_back("layer" + std::to_string(i + 1));
    ListPrint::SetUp();
  }
};

TEST_F(LongList, AltPPrintsTheWholeListAndKeepsItsPlace) {
  // Scrolls away from the top, so a printout that moved the view would be noticed; the check that
  // `first` is above 0 makes sure of that.
  list_view_goto(window_, 12, draw);
  const int first = list_view_first(window_), current = list_view_current(window_);
  ASSERT_GT(first, 0);
  keys("all", {KEY_ENTER});
  list_view_key(KEY_ALT_P, window_, draw);
  std::string expected = "\nLayers\nNo  Name\n";
  for (int i = 0; i < 20; ++i) expected += std::to_string(i + 1) + " layer" + std::to_string(i + 1) + "\n";
  expected += "\n";
  EXPECT_EQ(contents("ALL.LST"), expected);
  EXPECT_EQ(list_view_first(window_), first);
  EXPECT_EQ(list_view_current(window_), current);
  // The name is kept for the next time: Enter takes it, N appends.
  EXPECT_STREQ(list_print_name(), "ALL.LST");
  // Enter alone accepts the kept name, and 'n' appends, so the file then holds the list twice.
  type({KEY_ENTER, 'n'});
  list_view_key(KEY_ALT_P, window_, draw);
  EXPECT_EQ(contents("ALL.LST"), expected + expected);
}

// Alt P works inside a running form: the name is typed, the file is written and the form goes on
// until Esc, which gives -1. Each field is printed as its label and its value under the form's
// title.
TEST_F(FileTest, AFormPrintsItsFields) {
  char file[FILE_NAME_FIELD_SIZE] = "DATA.APR";
  uint16_t count = 7;
  form_field fields[2] = {
      {&count, FIELD_WORD, 4, "Count"},
      {file, FIELD_FILE_NEW, 0, "File", nullptr, nullptr, nullptr, nullptr, "APR"},
  };
  type({KEY_ALT_P, 'f', 'o', 'r', 'm', KEY_ENTER, KEY_ESC});
  EXPECT_EQ(form_run(fields, 2, "Output"), -1);
  EXPECT_EQ(contents("FORM.LST"), "\nOutput...\n\nCount: 7\nFile: DATA.APR\n\n");
}

}  // namespace
