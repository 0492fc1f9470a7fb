// The line editor as key-sequence tables: the text and cursor before, the
// keys typed, the text, the ending key and the cursor after.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/speaker.h"
#include "platform/video.h"
#include "tests/ui/form_fixture.h"
#include "ui/color_roles.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/line_edit.h"
#include "ui/screen_text.h"

namespace {

using LineEdit = FormTest;

// The list ends at the 0. A typed 'q' matches the 'Q' and is returned as 'q', so a table row
// cannot use that letter as text.
const int EXITS[] = {KEY_ENTER, KEY_UP, KEY_DOWN, 'Q', 0};

// One run of the editor: `text`, `cursor` and `insert` are the state before, `expected`, `key` and
// `cursor_after` the state at the end. With `keep` 0 the old text starts out selected, and a first
// typed character can replace it; with 1 it is edited in place.
struct edit_case {
  const char* name;
  const char* text;
  int max_length;  // negative: upper case
  int char_class;
  int keep;
  bool insert;
  int cursor;
  std::vector<int> keys;
  const char* expected;
  int key;
  int cursor_after;
};

// In the first row 5 replaces the selected "123". Right first drops the selection and moves to 1,
// so 5 overwrites the 2 and gives "153". Insert mode does not replace the selection: 9 gives
// "9123". In "AD 1,2" Ctrl Right goes from 0 to the blank at 2, then to the comma at 4, and Ctrl
// Left goes back from 6 over 4 to 2. End stops at 3 in a full buffer of four, but behind the last
// character when there is room.
const edit_case ONE_ROW[] = {
    {"first digit replaces the old number", "123", 5, EDIT_DIGITS, 0, false, 0, {'5', KEY_ENTER}, "5", KEY_ENTER, 1},
    {"Right first keeps the old number", "123", 5, EDIT_DIGITS, 0, false, 0, {KEY_RIGHT, '5', KEY_ENTER}, "153",
     KEY_ENTER, 2},
    {"Backspace drops the selection and deletes", "123", 5, EDIT_DIGITS, 0, false, 3, {KEY_BACKSPACE, KEY_ENTER},
     "12", KEY_ENTER, 2},
    {"insert mode inserts before the text", "123", 5, EDIT_DIGITS, 0, true, 0, {'9', KEY_ENTER}, "9123", KEY_ENTER,
     1},
    {"insert into a full buffer inserts nothing", "123", 3, EDIT_DIGITS, 0, true, 1, {'9', KEY_ENTER}, "123",
     KEY_ENTER, 1},
    {"typing past the end of a full buffer", "12", 2, EDIT_DIGITS, 1, false, 2, {'9', KEY_ENTER}, "12", KEY_ENTER,
     2},
    {"overwrite inside the text with keep", "ABCD", 6, EDIT_ANY, 1, false, 1, {'x', 'y', KEY_ENTER}, "AxyD",
     KEY_ENTER, 3},
    {"Ctrl X then Ctrl X gives the text back", "ABC", 6, EDIT_ANY, 1, false, 1, {KEY_CTRL_X, KEY_CTRL_X, KEY_ENTER},
     "ABC", KEY_ENTER, 0},
    {"Ctrl X empties the text", "ABC", 6, EDIT_ANY, 1, false, 2, {KEY_CTRL_X, KEY_ENTER}, "", KEY_ENTER, 0},
    {"a typed character forgets the undo", "ABC", 6, EDIT_ANY, 1, false, 0, {KEY_CTRL_X, 'z', KEY_CTRL_X, KEY_ENTER},
     "", KEY_ENTER, 0},
    {"Ctrl Backspace undoes Ctrl Y", "HELLO", 8, EDIT_ANY, 1, false, 2,
     {KEY_CTRL_Y, KEY_CTRL_BACKSPACE, KEY_ENTER}, "HELLO", KEY_ENTER, 2},
    {"Ctrl Y cuts at the cursor", "HELLO", 8, EDIT_ANY, 1, false, 0, {KEY_RIGHT, KEY_RIGHT, KEY_CTRL_Y, KEY_ENTER},
     "HE", KEY_ENTER, 2},
    {"Del deletes at the cursor", "HELLO", 8, EDIT_ANY, 1, false, 0, {KEY_DEL, KEY_ENTER}, "ELLO", KEY_ENTER, 0},
    {"Del at the end does nothing", "HI", 8, EDIT_ANY, 1, false, 2, {KEY_DEL, KEY_ENTER}, "HI", KEY_ENTER, 2},
    {"Backspace at the start does nothing", "HI", 8, EDIT_ANY, 1, false, 0, {KEY_BACKSPACE, KEY_ENTER}, "HI",
     KEY_ENTER, 0},
    {"negative length forces upper case", "", -6, EDIT_ANY, 0, false, 0, {'a', 'b', '1', KEY_ENTER}, "AB1",
     KEY_ENTER, 3},
    {"signed: a minus only first", "", 6, EDIT_SIGNED, 0, false, 0, {'1', '-', '2', KEY_ENTER}, "12", KEY_ENTER, 2},
    {"signed: a leading minus", "", 6, EDIT_SIGNED, 0, false, 0, {'-', '4', KEY_ENTER}, "-4", KEY_ENTER, 2},
    {"real: digits, minus and point", "", 8, EDIT_REAL, 0, false, 0, {'-', '1', '.', '5', 'e', KEY_ENTER}, "-1.5",
     KEY_ENTER, 4},
    {"digits only", "", 8, EDIT_DIGITS, 0, false, 0, {'-', '1', '.', 'a', '2', KEY_ENTER}, "12", KEY_ENTER, 2},
    {"hexadecimal in upper case", "", 4, EDIT_HEX, 0, false, 0, {'a', 'g', '9', 'F', KEY_ENTER}, "A9F", KEY_ENTER,
     3},
    {"file names take no blanks or wildcards", "", -12, EDIT_FILE_NAME, 0, false, 0,
     {'a', ' ', '*', '?', '.', 'b', '/', KEY_ENTER}, "A.B/", KEY_ENTER, 4},
    {"blanks typed at the end stay", "", 6, EDIT_ANY, 0, false, 0, {'A', ' ', ' ', KEY_ENTER}, "A  ", KEY_ENTER, 3},
    {"a lowercase letter ends as its exit key", "X", 6, EDIT_ANY, 1, false, 1, {'q'}, "X", 'q', 1},
    {"Esc ends", "X", 6, EDIT_ANY, 1, false, 1, {KEY_ESC}, "X", KEY_ESC, 1},
    {"Ctrl Enter ends", "X", 6, EDIT_ANY, 1, false, 1, {KEY_CTRL_ENTER}, "X", KEY_CTRL_ENTER, 1},
    {"Home and End", "ABCD", 6, EDIT_ANY, 1, false, 2, {KEY_END, 'x', KEY_HOME, 'y', KEY_ENTER}, "yBCDx", KEY_ENTER,
     1},
    {"End of a full text stops on its last character", "ABCD", 4, EDIT_ANY, 1, false, 0, {KEY_END, KEY_ENTER}, "ABCD",
     KEY_ENTER, 3},
    {"Ctrl End and Ctrl Home", "ABCD", 6, EDIT_ANY, 1, false, 2, {KEY_CTRL_END, 'x', KEY_CTRL_HOME, KEY_ENTER},
     "ABCDx", KEY_ENTER, 0},
    {"Left and Right stay inside the text", "AB", 6, EDIT_ANY, 1, false, 0, {KEY_LEFT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT,
     KEY_ENTER}, "AB", KEY_ENTER, 2},
    {"Ctrl Right with keep stops on the blank", "AD 1,2", 8, EDIT_ANY, 1, false, 0, {KEY_CTRL_RIGHT, KEY_ENTER},
     "AD 1,2", KEY_ENTER, 2},
    {"Ctrl Right with keep stops again on the comma", "AD 1,2", 8, EDIT_ANY, 1, false, 0,
     {KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_ENTER}, "AD 1,2", KEY_ENTER, 4},
    {"Ctrl Left with keep stops on the blank", "AD 1,2", 8, EDIT_ANY, 1, false, 6,
     {KEY_CTRL_LEFT, KEY_CTRL_LEFT, KEY_ENTER}, "AD 1,2", KEY_ENTER, 2},
    {"Ctrl Right without keep moves one character", "AD 1,2", 8, EDIT_ANY, 0, false, 0, {KEY_CTRL_RIGHT, KEY_ENTER},
     "AD 1,2", KEY_ENTER, 1},
    {"Ins switches insert mode on", "AC", 6, EDIT_ANY, 1, false, 1, {KEY_INS, 'B', KEY_ENTER}, "ABC", KEY_ENTER, 2},
    {"insert mode is off below two characters", "A", 1, EDIT_ANY, 1, true, 0, {'B', KEY_ENTER}, "B", KEY_ENTER, 1},
    {"Up and Down end a one-row editor as exit keys", "AB", 6, EDIT_ANY, 1, false, 1, {KEY_DOWN}, "AB", KEY_DOWN, 1},
    {"other keys are ignored", "AB", 6, EDIT_ANY, 1, false, 1, {KEY_F1, 7, KEY_PGUP, KEY_ENTER}, "AB", KEY_ENTER, 1},
};

TEST_F(LineEdit, OneRowKeySequences) {
  for (const edit_case& c : ONE_ROW) {
    SCOPED_TRACE(c.name);
    // Drops keys that a failed case may have left, which would otherwise be typed into the next
    // one.
    key_reader_reset();
    // Insert mode outlives an editor, so each case has to set it, also to off.
    line_edit_insert_mode_set(c.insert);
    char buffer[64] = {};
    char undo[64] = {};
    std::strcpy(buffer, c.text);
    push(c.keys);
    int cursor = c.cursor;
    // The sign of max_length only asks for upper case; the width of the field needs the plain
    // number.
    const int m = c.max_length < 0 ? -c.max_length : c.max_length;
    const int key = line_edit(5, 10, buffer, undo, c.max_length, EXITS, nullptr, c.char_class, &cursor, ROLE_VALUE,
                              c.keep, 1, m);
    EXPECT_EQ(std::string(buffer), c.expected);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(cursor, c.cursor_after);
    // A key still waiting means that the editor ended too early. Refused characters, such as the
    // '-' and 'a' of "digits only", must be taken from the queue as well.
    EXPECT_EQ(pushed_left(), 0);
  }
}

// The second editor gets no Ins, yet 'B' is inserted at 1 and gives "ABC". Without the mode
// carried over it would overwrite the C and give "AB".
TEST_F(LineEdit, InsertModeLastsAcrossEditors) {
  char buffer[8] = "AC";
  int cursor = 1;
  push({KEY_INS, KEY_ENTER});
  line_edit(5, 10, buffer, nullptr, 6, EXITS, nullptr, EDIT_ANY, &cursor, ROLE_VALUE, 1, 1, 6);
  EXPECT_EQ(line_edit_insert_mode(), 1);
  push({'B', KEY_ENTER});
  cursor = 1;
  line_edit(5, 10, buffer, nullptr, 6, EXITS, nullptr, EDIT_ANY, &cursor, ROLE_VALUE, 1, 1, 6);
  EXPECT_STREQ(buffer, "ABC");
}

// The cursor stands behind the last character of a full buffer, so the 3 has no place: the text
// stays and there is exactly one beep.
TEST_F(LineEdit, FullBufferBeeps) {
  char buffer[8] = "12";
  int cursor = 2;
  // Empties the history, so that the count below covers this editor alone.
  speaker_reset();
  push({'3', KEY_ENTER});
  line_edit(5, 10, buffer, nullptr, 2, EXITS, nullptr, EDIT_DIGITS, &cursor, ROLE_VALUE, 1, 1, 2);
  EXPECT_STREQ(buffer, "12");
  ASSERT_EQ(speaker_history().size(), 1u);
  EXPECT_EQ(speaker_history()[0].frequency, 100);
}

// The view rows of a multi-row editor: 200 characters in rows of 79.
struct view_case {
  int from;
  int key;
  int to;
};

// Positions count characters of the text, and a row down or up is 79 of them: 10 becomes 89, 100
// becomes 21. From 150, Down would reach 229 and stops at 200, the end of the text. 170 is already
// in the last row and stays. PgDn keeps the column and goes to the last row, 10 + 158 = 168; PgUp
// goes back from 170 to 12. End stops on the last column of a full row, 78, but behind the last
// character in the last row.
TEST_F(LineEdit, MultiRowMoves) {
  const view_case cases[] = {
      {10, KEY_DOWN, 89}, {170, KEY_DOWN, 170}, {10, KEY_END, 78},  {100, KEY_HOME, 79},
      {100, KEY_UP, 21},  {5, KEY_UP, 5},       {10, KEY_PGDN, 168}, {170, KEY_PGUP, 12},
      {180, KEY_END, 200}, {150, KEY_DOWN, 200},
  };
  // Up and Down are missing here on purpose of the test: as exit keys they could end the editor
  // instead of moving the cursor.
  const int no_exits[] = {KEY_ENTER, 0};
  for (const view_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
    // Room for the 8000 characters the editor may hold and the closing NUL.
    std::vector<char> text(8001, '\0');
    for (int i = 0; i < 200; ++i) text[static_cast<size_t>(i)] = static_cast<char>('A' + i % 26);
    push({c.key, KEY_ENTER});
    int cursor = c.from;
    line_edit(3, 1, text.data(), nullptr, -8000, no_exits, nullptr, EDIT_ANY, &cursor, ROLE_PLAIN, 1, 4, 79);
    EXPECT_EQ(cursor, c.to);
    // Moving must leave the text as long as it was.
    EXPECT_EQ(std::strlen(text.data()), 200u);
  }
}

// The 200 characters fill two rows of 79 and 42 columns of a third; the fourth row of the view
// stays blank.
TEST_F(LineEdit, MultiRowViewShowsTheRowsOfTheText) {
  std::vector<char> text(8001, '\0');
  for (int i = 0; i < 200; ++i) text[static_cast<size_t>(i)] = static_cast<char>('A' + i % 26);
  const int no_exits[] = {KEY_ENTER, 0};
  push({KEY_ENTER});
  int cursor = 0;
  line_edit(3, 1, text.data(), nullptr, -8000, no_exits, nullptr, EDIT_ANY, &cursor, ROLE_PLAIN, 1, 4, 79);
  EXPECT_EQ(text_at(3, 1, 79), std::string(text.data(), 79));
  EXPECT_EQ(text_at(4, 1, 79), std::string(text.data() + 79, 79));
  EXPECT_EQ(text_at(5, 1, 79), std::string(text.data() + 158, 42));
  EXPECT_EQ(text_at(6, 1, 79), "");
}

TEST_F(LineEdit, MultiRowViewScrollsOneRowAtATime) {
  std::vector<char> text(8001, '\0');
  // Each row of the text consists of one letter, so the letter on the screen tells which row is
  // shown: D is row 3 and E is row 4.
  for (int i = 0; i < 500; ++i) text[static_cast<size_t>(i)] = static_cast<char>('A' + i / 79);
  const int no_exits[] = {KEY_ENTER, 0};
  // Six rows of text, two shown: the cursor on row 4 shows rows 3 and 4.
  push({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  int cursor = 0;
  line_edit(3, 1, text.data(), nullptr, 8000, no_exits, nullptr, EDIT_ANY, &cursor, ROLE_PLAIN, 1, 2, 79);
  // Four times Down from 0 gives 316. The view moved only as far as needed, which leaves the
  // cursor's row at the bottom.
  EXPECT_EQ(cursor, 4 * 79);
  EXPECT_EQ(text_at(3, 1, 3), "DDD");
  EXPECT_EQ(text_at(4, 1, 3), "EEE");
}

// The text page's row `r` (trailing blanks removed) and its cells.
std::string page_row(int r) {
  // Reads the video page itself, so it can be used from a callback while the editor is still
  // running.
  std::string out;
  for (int c = 0; c < video_text_columns(); ++c) out += static_cast<char>(video_text_page()[r * video_text_columns() + c].ch);
  while (!out.empty() && (out.back() == ' ' || out.back() == 0)) out.pop_back();
  return out;
}
std::vector<uint16_t> page_cells() {
  std::vector<uint16_t> out;
  // A cell has the character in its low byte and the colour in its high byte; the tests take them
  // apart with & 0xFF and >> 8. Cells run row by row, so row 5, column 10 is at 5 * 80 + 10.
  for (int i = 0; i < video_text_rows() * video_text_columns(); ++i)
    out.push_back(static_cast<uint16_t>(video_text_page()[i].ch | video_text_page()[i].attr << 8));
  return out;
}

// The help line while the deleted text can come back, read before each key.
std::vector<std::string> help_before_keys;
// Row 1 is where the help line is shown. The editor calls this before it reads a key, so there is
// one entry for each key.
void note_help(int) { help_before_keys.push_back(page_row(1)); }

// Three keys give three entries: the normal help before Ctrl X, the undo hint before 'Z', and the
// normal help again before Enter, because typing 'Z' gave up the deleted text.
TEST_F(LineEdit, UndoHintShowsUntilTheNextKey) {
  help_before_keys.clear();
  ui_help_line_show("typing help");
  char buffer[8] = "ABC";
  char undo[8] = {};
  int cursor = 0;
  push({KEY_CTRL_X, 'Z', KEY_ENTER});
  line_edit(5, 10, buffer, undo, 6, EXITS, nullptr, EDIT_ANY, &cursor, ROLE_VALUE, 1, 1, 6, note_help);
  ASSERT_EQ(help_before_keys.size(), 3u);
  EXPECT_EQ(help_before_keys[0], "typing help");
  EXPECT_EQ(help_before_keys[1], TXT_UNDO_DELETE);
  EXPECT_EQ(help_before_keys[2], "typing help");
  EXPECT_STREQ(buffer, "Z");
}

// -1 is no cursor position, so it shows that the function was not called. These are globals
// because the editor takes a plain function, which gets nothing but the cursor.
int f10_cursor = -1;
void f10_writes(int cursor) { f10_cursor = cursor; }
char* f10_target = nullptr;
// Writes into the buffer that is being edited; the target must have room for four bytes with the
// NUL.
void f10_replaces(int) { std::strcpy(f10_target, "NEW"); }

TEST_F(LineEdit, F10CallsTheFunctionWithTheCursor) {
  char buffer[8] = "ABC";
  int cursor = 2;
  f10_cursor = -1;
  push({KEY_F10, KEY_ENTER});
  line_edit(5, 10, buffer, nullptr, 6, EXITS, f10_writes, EDIT_ANY, &cursor, ROLE_VALUE, 1, 1, 6);
  EXPECT_EQ(f10_cursor, 2);
  EXPECT_STREQ(buffer, "ABC");

  f10_target = buffer;
  // End and 'S' show that the editor goes on with the text the function put there: End moves
  // behind "NEW", and the S makes it "NEWS".
  push({KEY_F10, KEY_END, 'S', KEY_ENTER});
  cursor = 0;
  line_edit(5, 10, buffer, nullptr, 6, EXITS, f10_replaces, EDIT_ANY, &cursor, ROLE_VALUE, 1, 1, 6);
  EXPECT_STREQ(buffer, "NEWS");
}

// The exit list goes before the F10 function: the key ends the edit and f10_cursor keeps its -1.
TEST_F(LineEdit, F10AsAnExitKeyEndsTheEdit) {
  const int exits[] = {KEY_F10, KEY_ENTER, 0};
  char buffer[8] = "ABC";
  int cursor = 0;
  f10_cursor = -1;
  push({KEY_F10});
  EXPECT_EQ(line_edit(5, 10, buffer, nullptr, 6, exits, f10_writes, EDIT_ANY, &cursor, ROLE_VALUE, 1, 1, 6), KEY_F10);
  EXPECT_EQ(f10_cursor, -1);
}

TEST_F(LineEdit, SelectionShowsInRoleFourAndTheEndRedrawsInTheWindowColour) {
  char buffer[8] = "OLD";
  int cursor = 0;
  std::vector<uint16_t> during;
  // The callback is a plain function pointer, so the lambda can capture nothing and reaches the
  // local vector through this static pointer.
  static std::vector<uint16_t>* seen = nullptr;
  seen = &during;
  push({KEY_ENTER});
  line_edit(5, 10, buffer, nullptr, 6, EXITS, nullptr, EDIT_ANY, &cursor, ROLE_VALUE, 0, 1, 6,
            [](int) { *seen = page_cells(); });
  // Stops the test before the cells are indexed if the callback was never called.
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(during[5 * 80 + 10] & 0xFF, 'O');
  EXPECT_EQ(during[5 * 80 + 10] >> 8, color_role_color(ROLE_SELECTED));
  EXPECT_EQ(text_at(5, 10, 6), "OLD");
  // Compared after the editor has returned: the same cell now has the field's colour instead of
  // the selection's.
  EXPECT_EQ(cells()[5 * 80 + 10] >> 8, color_role_color(ROLE_VALUE));
}

// Two cursors are involved: the one on the screen goes back to row 7, column 12, while the
// position in the text is returned as 3.
TEST_F(LineEdit, CursorReturnsToTheStartOfTheField) {
  char buffer[8] = "ABC";
  int cursor = 0;
  push({KEY_END, KEY_ENTER});
  line_edit(7, 12, buffer, nullptr, 6, EXITS, nullptr, EDIT_ANY, &cursor, ROLE_VALUE, 1, 1, 6);
  int r = 0, c = 0;
  cursor_get(&r, &c);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(c, 12);
  EXPECT_EQ(cursor, 3);
}

// The 'x' replaces the selected "AB" and the negative length turns it into "X".
TEST_F(LineEdit, EditTextIsOneRowOfRoleThree) {
  char buffer[8] = "AB";
  push({'x', KEY_ENTER});
  EXPECT_EQ(edit_text(4, 4, buffer, -6, EXITS, nullptr, EDIT_ANY), KEY_ENTER);
  EXPECT_STREQ(buffer, "X");
  EXPECT_EQ(text_at(4, 4, 6), "X");
}

}  // namespace
