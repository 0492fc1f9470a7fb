// The disk-error question, reached through the DOS file services.
#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/speaker.h"
#include "tests/ui/ui_fixture.h"
#include "ui/disk_error.h"
#include "ui/help_line.h"

namespace {

using DiskError = UiTest;

// The allowed answers and the question they must produce. Braces in the text mark the letter to
// press.
struct question_case {
  int allowed;
  const char* text;
};
// An answer that is not allowed drops out of the text together with its comma.
const question_case QUESTIONS[] = {
    {DOS_ALLOW_RETRY | DOS_ALLOW_IGNORE | DOS_ALLOW_FAIL,
     "device not ready, or other error: {R}etry, {I}gnore, {F}ail?"},
    {DOS_ALLOW_RETRY | DOS_ALLOW_FAIL, "device not ready, or other error: {R}etry, {F}ail?"},
    {DOS_ALLOW_FAIL, "device not ready, or other error: {F}ail?"},
};

TEST(DiskErrorQuestion, Texts) {
  for (const auto& c : QUESTIONS) EXPECT_EQ(disk_error_question(c.allowed), c.text);
}

// The keys offered to the question and the answer they must give. `left` is how many keys must
// still be unread afterwards.
struct answer_case {
  const char* name;
  int allowed;
  std::vector<int> keys;
  int answer;
  int left;
};
// A valid letter ends the question at once, so the 'x' after 'R' stays in the queue. Keys that are
// not on offer, such as 'i' without Ignore or Enter (13), are read and passed over.
const answer_case ANSWERS[] = {
    {"f fails", DOS_ALLOW_RETRY | DOS_ALLOW_FAIL, {'f'}, DOS_ANSWER_FAIL, 0},
    {"R retries", DOS_ALLOW_RETRY | DOS_ALLOW_FAIL, {'R', 'x'}, DOS_ANSWER_RETRY, 1},
    {"Ignore not offered", DOS_ALLOW_RETRY | DOS_ALLOW_FAIL, {'i', 13, 'F'}, DOS_ANSWER_FAIL, 0},
    {"i ignores", DOS_ALLOW_RETRY | DOS_ALLOW_IGNORE | DOS_ALLOW_FAIL, {'x', 'i'}, DOS_ANSWER_IGNORE, 0},
};

// The question borrows the help line's row: the text is caught while it waits for a key, and the
// earlier help must be back afterwards.
TEST_F(DiskError, Answers) {
  for (const auto& c : ANSWERS) {
    SCOPED_TRACE(c.name);
    ui_help_line_show("Reading {TOP.GBR}");
    std::string shown;
    when_waiting([&] { shown = text_at(1, 0, 80); }, c.keys);
    EXPECT_EQ(disk_error_ask(c.allowed, "TOP.GBR"), c.answer);
    // Finding the text at position 0 means the row starts with it. The cases differ in what
    // follows "Retry,", and the braces do not appear on the screen.
    EXPECT_EQ(shown.rfind("device not ready, or other error: Retry,", 0), 0u) << shown;
    EXPECT_EQ(keys_left(), c.left);
    EXPECT_STREQ(ui_help_line_text(), "Reading {TOP.GBR}");
    EXPECT_EQ(text_at(1, 0, 80), "Reading TOP.GBR");
  }
  EXPECT_EQ(speaker_history().back().frequency, 100);
}

// A full disk (the host's /dev/full) asks the question; Retry writes again
// and asks again, Fail gives the short count and the disk-full error.
TEST_F(DiskError, FullDiskReachesTheQuestion) {
  ASSERT_TRUE(disk_error_installed());
  const int h = dos_open("/dev/full", DOS_WRITE);
  // DOS keeps handles 0 to 4 for the standard devices, so an opened file gets 5 or more.
  ASSERT_GE(h, 5) << dos_error_text();
  std::vector<std::string> asked;
  // The first wait notes the row and arms a second wait before 'r' is delivered. Without that
  // inner step the question asked after the retry would find no key.
  when_waiting(
      [&] {
        asked.push_back(text_at(1, 0, 80));
        when_waiting([&] { asked.push_back(text_at(1, 0, 80)); }, {'f'});
      },
      {'r'});
  // None of the four bytes fits, so the count is 0 and dos_error() tells why.
  EXPECT_EQ(dos_write(h, "data", 4), 0);
  EXPECT_EQ(dos_error(), DOS_DISK_FULL);
  dos_close(h);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "device not ready, or other error: Retry, Fail?");
  EXPECT_EQ(asked[1], asked[0]);
}

}  // namespace
