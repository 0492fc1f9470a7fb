// Messages through the seam with the toolkit's sink: cutting, the message
// window on both pages, growth, yielding, the pause, yes/no questions,
// progress and the fatal line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/speaker.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_fixture.h"
#include "ui/color_roles.h"
#include "ui/help_line.h"
#include "ui/message_window.h"
#include "ui/screen_text.h"
#include "ui/ui_services.h"
#include "ui/windows.h"

namespace {

using Messages = UiTest;

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// lines holds the expected pieces in order. The blank or line break at a cut belongs to neither
// piece, so it appears in none of them.
struct cut_case {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// 100 characters: words of 9 letters and a blank; the last blank at or
// before position 72 is at 69.
const std::string WORDS = repeat("abcdefghi ", 10).substr(0, 100);
// Two 60-character lines; the second has a blank as its 5th character and
// no other among its first 12.
const std::string FIRST = repeat("x", 60);
// The part before the y's has 17 characters, so 43 more make 60. In FIRST + "\n" + SECOND the
// break is at position 60 and this blank at 65, the last one at or before 72.
const std::string SECOND = "abcd efghijklmnop" + repeat("y", 43);

// The strings above must stay defined before this table, because objects of one file are
// initialized in the order they are written. In "line break first" the width is measured across
// the break: the first cut is at 65, and that piece then splits at its break into FIRST and
// "abcd". A run without blanks is cut hard at 72, so 150 characters give 72, 72 and 6.
const cut_case CUTS[] = {
    {"short", "disk full", {"disk full"}},
    {"at the last blank", WORDS, {WORDS.substr(0, 69), WORDS.substr(70)}},
    {"line break first", FIRST + "\n" + SECOND, {FIRST, "abcd", SECOND.substr(5)}},
    {"no blank at all", repeat("z", 150), {repeat("z", 72), repeat("z", 72), repeat("z", 6)}},
    {"blank only before the rest", "a " + repeat("q", 100), {"a", repeat("q", 72), repeat("q", 28)}},
    {"exactly 72", repeat("w", 72), {repeat("w", 72)}},
    {"breaks only", "one\ntwo", {"one", "two"}},
};

TEST(MessageCutting, Cases) {
  for (const auto& c : CUTS) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(message_cut_lines(c.text), c.lines);
  }
}

// With the bottom frame on row 19 and the top on 17, one text row is left at 18. The ASSERT on the
// handle stops the test before a negative one is used to look up a window.
TEST_F(Messages, ErrorWindowEndsOnTheMessageRow) {
  message_error("cannot open \"%s\"", "BOARD.GBR");
  const int h = message_window_handle();
  ASSERT_GE(h, 0);
  const window* w = window_get(h);
  EXPECT_EQ(w->bottom, 19);
  EXPECT_EQ(w->top, 17);
  EXPECT_EQ(text_at(18, w->left + 1, w->right - w->left - 1), " cannot open \"BOARD.GBR\"");
  EXPECT_EQ(w->color, color_role_color(ROLE_ERROR));
  ASSERT_EQ(speaker_history().size(), 1u);
  EXPECT_EQ(speaker_history()[0].frequency, 220);
  message_close();
  EXPECT_EQ(message_window_handle(), -1);
  EXPECT_EQ(text_at(18, 0, 80), "");
}

// The second error adds a row to the open window and pushes the first one up from row 18 to 17. A
// single message_close then leaves no window open, which shows that there was no second one
// underneath. The sound is made per message, not per window.
TEST_F(Messages, TwoErrorsBeforeAKeyShareOneWindow) {
  message_error("first error");
  message_error("second error");
  const window* w = window_get(message_window_handle());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->bottom - w->top - 1, 2);
  EXPECT_EQ(text_at(17, w->left + 1, w->right - w->left - 1), " first error");
  EXPECT_EQ(text_at(18, w->left + 1, w->right - w->left - 1), " second error");
  EXPECT_EQ(speaker_history().size(), 2u);
  EXPECT_EQ(window_top(), message_window_handle());
  message_close();
  EXPECT_EQ(window_top(), -1);
  EXPECT_EQ(text_at(17, 0, 80), "");
}

// With these five windows open the note gets none of its own: the handle stays -1 and the text
// lands in the help line instead. Unlike an error, a note leaves the speaker history empty.
TEST_F(Messages, NoteIsQuietAndGoesToTheHelpLineWithoutAWindow) {
  int handles[5];
  for (int i = 0; i < 5; ++i) handles[i] = window_open(0, 60, 2, 79, ROLE_MENU);
  message_note("nothing to do");
  EXPECT_EQ(message_window_handle(), -1);
  EXPECT_STREQ(ui_help_line_text(), "nothing to do");
  EXPECT_TRUE(speaker_history().empty());
  for (int i = 4; i >= 0; --i) window_close(handles[i]);
}

// The capture has to start before the message, or the text would go past it. The line break in the
// expected output is added by the message code, as the format has none.
TEST_F(Messages, BeforeTheDisplayIsSetUpMessagesGoToStandardError) {
  ui_display_ready(0);
  testing::internal::CaptureStderr();
  message_error("early %d", 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "early 7\n");
  EXPECT_EQ(message_window_handle(), -1);
}

TEST_F(Messages, WindowOverTheMessageWaitsForAKeyFirst) {
  message_note("read 3 files");
  const int m = message_window_handle();
  // A window away from the message leaves it alone.
  const int away = window_open(2, 2, 6, 30, ROLE_MENU);
  EXPECT_EQ(message_window_handle(), m);
  window_close(away);
  // One over it shows the pause, takes a key and closes the message.
  std::string seen;
  // This has to be set up before window_open, which waits for the key inside the call. The lambda
  // reads row 11 during that wait, since the pause text is gone when the call returns.
  when_waiting([&] { seen = text_at(11, 0, 80); }, {'x'});
  // Rows 15 to 20 cover the message's text row 18. That row is empty once this window is closed,
  // so the message was taken down before the window went up and was not saved beneath it.
  const int over = window_open(15, 10, 20, 60, ROLE_MENU);
  EXPECT_NE(seen.find("** press any key to continue **"), std::string::npos);
  EXPECT_EQ(message_window_handle(), -1);
  window_close(over);
  EXPECT_EQ(text_at(18, 0, 80), "");
}

// Here no window is opened; -1 makes the message give way whatever its place on the screen. No key
// being left shows that the yield waited for one before closing.
TEST_F(Messages, YieldBeforeAWholeScreenChange) {
  message_note("done");
  type({' '});
  message_yield(-1);
  EXPECT_EQ(message_window_handle(), -1);
  EXPECT_EQ(keys_left(), 0);
}

// A negative code is a key without a character, and the pause hands it back unchanged. Row 11 and
// the window stack must be as empty afterwards as before.
TEST_F(Messages, PauseReturnsTheKey) {
  std::string seen;
  when_waiting([&] { seen = text_at(11, 0, 80); }, {-59});
  EXPECT_EQ(pause_key(), -59);
  EXPECT_NE(seen.find("** press any key to continue **"), std::string::npos);
  EXPECT_EQ(text_at(11, 0, 80), "");
  EXPECT_EQ(window_top(), -1);
}

// The box belongs to its caller, who keeps the handle and closes it with window_close.
// message_close acts on the message window alone, so the box is still on top after it.
TEST_F(Messages, BoxStaysUntilClosed) {
  const int h = message_box("Reading %s", "TOP.GBR");
  ASSERT_GE(h, 0);
  EXPECT_EQ(window_get(h)->bottom, 10);
  EXPECT_EQ(text_at(9, window_get(h)->left + 1, window_interior_columns(h)), " Reading TOP.GBR");
  message_close();  // not the message window
  EXPECT_EQ(window_top(), h);
  window_close(h);
}

// An answer of 1 is yes, 0 is no and -1 is cancelled.
struct ask_case {
  const char* name;
  std::vector<int> keys;
  int answer;
  int left;  // keys not read
};
// The default is yes. Another letter takes the default away: after 'X' the Enter is read but
// answers nothing, and the question waits for the 'N', so no key is left. With 'n' first the
// answer is given without an Enter and the 'y' stays unread. A key without a character leaves the
// default in place, so the Enter after it still gives 1.
const ask_case ASKS[] = {
    {"Enter takes the default", {13}, 1, 0},
    {"y", {'y'}, 1, 0},
    {"Y", {'Y'}, 1, 0},
    {"n at once", {'n', 'y'}, 0, 1},
    {"Esc", {27}, -1, 0},
    {"X then Enter does not answer", {'X', 13, 'N'}, 0, 0},
    {"X then Enter then Y", {'x', 13, 13, 'y'}, 1, 0},
    {"a key without a character keeps the default", {-59, 13}, 1, 0},
};

// One case leaves a 'y' unread. The next expects its Esc to give -1 with nothing left over, so
// that 'y' must not reach it.
TEST_F(Messages, YesNoKeySequences) {
  for (const auto& c : ASKS) {
    SCOPED_TRACE(c.name);
    type(c.keys);
    EXPECT_EQ(ask_yes_no("Delete layer %d?", 3), c.answer);
    EXPECT_EQ(keys_left(), c.left);
    EXPECT_EQ(window_top(), -1);
  }
}

// The place is remembered from one question to the next: the bottom frame goes from row 7 to 5 and
// back to 7, which puts the text on rows 6, 4 and 6. The first question here must find that memory
// at its start.
TEST_F(Messages, QuestionsAlternateBetweenTwoRows) {
  ui_help_line_show("before");
  for (int bottom : {7, 5, 7}) {
    SCOPED_TRACE(bottom);
    std::string question, answer, help;
    // Question and help line are read while the answer is awaited, because both are gone
    // afterwards: the window closes and the earlier help text "before" returns.
    when_waiting(
        [&] {
          question = text_at(bottom - 1, 0, 80);
          help = text_at(1, 0, 80);
        },
        {13});
    EXPECT_EQ(ask_yes_no("Save the changes?"), 1);
    EXPECT_NE(question.find(" Save the changes?  Y"), std::string::npos) << question;
    EXPECT_EQ(help, "Press Yes, No, or ESC to cancel");
    EXPECT_STREQ(ui_help_line_text(), "before");
  }
  ASSERT_FALSE(speaker_history().empty());
  EXPECT_EQ(speaker_history()[0].frequency, 880);
}

// The format is filled in first and the braces are read afterwards, so {%s} marks the inserted
// "Esc". The kept text still has its braces, while the page shows none. "Press " takes columns 0
// to 5, so column 6 is the F of F1 in the value color. Column 79 lies past the 30 characters shown
// and proves that the color reaches the end of the row.
TEST_F(Messages, HelpLineMarkup) {
  help_line("Press {F1} for help, {%s} to quit", "Esc");
  EXPECT_EQ(text_at(1, 0, 80), "Press F1 for help, Esc to quit");
  const video_text_cell* page = video_text_page();
  EXPECT_EQ(page[80 + 0].attr, color_role_color(ROLE_NOTE));
  EXPECT_EQ(page[80 + 6].attr, color_role_color(ROLE_VALUE));
  EXPECT_EQ(page[80 + 79].attr, color_role_color(ROLE_NOTE));
  EXPECT_STREQ(ui_help_line_text(), "Press {F1} for help, {Esc} to quit");
}

struct work_step {
  long done, total;
  const char* shown;  // the help line afterwards
  bool drawn;         // whether it was drawn (or only the mark)
};
struct work_case {
  const char* name;
  bool turning;
  std::vector<work_step> steps;
};
const work_case WORK[] = {
    {"shapewright",
     false,
     {{0, 0, "working...", true},
      {50, 99, "working... 50%", true},
      {50, 99, "working... 50%", false},
      {51, 99, "working... 51%", true},
      {1, 1000, "working... 51%", false},
      {0, 10, "working...", true}}},
    {"motarnex",
     true,
     {{0, 0, "working... -", true},
      {50, 99, "working... \\ 50%", true},
      {50, 99, "working... | 50%", false},
      {50, 99, "working... / 50%", false},
      {50, 99, "working... - 50%", false},
      {51, 99, "working... \\ 51%", true},
      {0, 99, "working... |", true}}},
};

// The sink's progress member is a plain function that receives nothing but the text, so the count
// has to live outside it.
int drawn_count = 0;
void counting_progress(const char* text) {
  ++drawn_count;
  ui_message_sink().progress(text);
}

TEST_F(Messages, WorkingSequences) {
  for (const auto& c : WORK) {
    SCOPED_TRACE(c.name);
    // A copy of the toolkit's sink with one member exchanged: the counter passes the text on, so
    // the page still shows what a user would see.
    message_sink sink = ui_message_sink();
    sink.progress = counting_progress;
    message_sink_set_hook(&sink);
    working_turning_mark(c.turning);
    // Without this the first step would start from the percentage and mark of the case before,
    // while both tables expect a fresh line, with "-" as the first mark.
    working_reset();
    for (const auto& s : c.steps) {
      SCOPED_TRACE(s.shown);
      drawn_count = 0;
      working(s.done, s.total);
      EXPECT_EQ(text_at(1, 0, 80), s.shown);
      EXPECT_EQ(drawn_count, s.drawn ? 1 : 0);
    }
    // "working... " is 11 characters long, so the mark stands in column 11 of row 1.
    if (c.turning) {
      EXPECT_EQ(video_text_page()[80 + 11].attr, color_role_color(ROLE_WORKING));
    }
  }
  // The setting outlives this test, so it is switched off again for the ones that follow.
  working_turning_mark(0);
}

TEST_F(Messages, FatalLineOnRowTwentyFour) {
  // 2000 characters are 25 rows of 80, a full page. The exact comparison below fails if any # is
  // left behind the message.
  text_printf("%s", std::string(2000, '#').c_str());
  testing::internal::CaptureStdout();
  ui_message_sink().fatal_text("Internal error 97 - Contact Tesmarin Technical Support");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Internal error 97 - Contact Tesmarin Technical Support\n");
  // The new line scrolled the page: the text is now on row 23.
  EXPECT_EQ(text_at(23, 0, 80), "Internal error 97 - Contact Tesmarin Technical Support");
}

// A member left null makes the whole chain false.
TEST_F(Messages, SinkHasEveryMember) {
  const message_sink& s = ui_message_sink();
  EXPECT_TRUE(s.show && s.ask && s.yield && s.progress && s.fatal_text && s.close && s.progress_mark);
}

// What a user sees on the text page: the help line and an open message
// window, compared with the reviewed fixture.
TEST_F(Messages, TextPageSnapshotOfHelpLineAndMessage) {
  help_line("Choose a layer and press {Enter}, {Esc} to leave");
  message_error("\"%s\" is not a valid %s file", "BOARD.XYZ", "Gerber");
  message_note("3 layers loaded");
  temp_dir dir;
  const std::string base = dir.file("SCRN0001");
  ASSERT_EQ(video_snapshot_pair(base.c_str()), 1);
  EXPECT_EQ(dir.read("SCRN0001.TXT"), expected_file("help_and_message.txt"));
  // The signature of a PNG file has these three letters after its first byte.
  EXPECT_EQ(dir.read("SCRN0001.PNG").substr(1, 3), "PNG");
}

// On the graphics page the snapshot's text comes from the screen record.
TEST_F(Messages, GraphicsPageSnapshotHoldsTheMessage) {
  for (int type : {DISPLAY_VGA, DISPLAY_CGA, DISPLAY_HERCULES}) {
    SCOPED_TRACE(type);
    enter(type);
    help_line("Viewing layer {1}");
    message_error("first line of the message\nsecond line");
    temp_dir dir;
    ASSERT_EQ(video_snapshot_pair(dir.file("SCRN0001").c_str()), 1);
    const std::string text = dir.read("SCRN0001.TXT");
    std::vector<std::string> lines;
    // Text after the last line break is not collected, so the count below matches the screen's
    // rows if the last row ends with a break too.
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      lines.push_back(text.substr(at, nl - at));
    // An ASSERT, because the fixed indexes up to 18 below would otherwise reach past the end of a
    // short list.
    ASSERT_EQ(static_cast<int>(lines.size()), screen_state.text_rows);
    const window* w = window_get(message_window_handle());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->bottom, 19);
    // Snapshot lines start at column 0: left columns before the window, one for its frame and one
    // for the blank before the text.
    const std::string pad(w->left + 2, ' ');
    EXPECT_EQ(lines[1], "Viewing layer 1");
    EXPECT_EQ(lines[17], pad + "first line of the message");
    EXPECT_EQ(lines[18], pad + "second line");
    EXPECT_EQ(lines[16], "");  // the frame is no text
    message_close();
    EXPECT_EQ(text_at(17, 0, 90), "");
    EXPECT_EQ(text_at(1, 0, 90), "Viewing layer 1");
    graphics_leave();
  }
}

}  // namespace
