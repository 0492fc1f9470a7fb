// Forms driven by pushed keys: the drawing of every kind, the moves
// between fields, the results, Ctrl U, F10, the checks, Esc and its
// question, printing, and a text snapshot of a whole form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/video.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/form_fixture.h"
#include "ui/color_roles.h"
#include "ui/form_date.h"
#include "ui/forms.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/list_view.h"
#include "ui/windows.h"

namespace {

using Forms = FormTest;

const char* const SHAPES[] = {"Round", "Square", "Oval"};

// The variables of the board form and its table.
struct board_values {
  // Twelve characters and the terminator, to match the width of 12 in the field table.
  char name[13] = "BOARD";
  uint16_t count = 7;
  double scale = 0.5;
  uint8_t shape = 1;
  uint8_t mirror = 0;
  // Lengths are in nanometres, so this is 1 inch or 25.4 mm, and `y` is half of it.
  int32_t x = 25400000;
  int32_t y = 12700000;
  uint16_t reg = 0x3f;
  char when[DATE_TEXT_SIZE] = "";
  char file[FILE_NAME_FIELD_SIZE] = "DATA.APR";
};

// The table points into `v` of the same object, so a copy of a board_form would still edit the
// variables of the original. Each test builds its own, because editing also changes the table
// itself, such as the unit of the length fields.
struct board_form {
  board_values v;
  form_field fields[10];
  board_form() {
    // The number after the kind means something different for each kind. For the text and the word
    // it is a width, for a choice the number of entries, and for the double 24 stands for two
    // digits and four decimals, which is why 0.5 is shown as 0.5000.
    form_field table[10] = {
        {v.name, FIELD_TEXT, -12, "Name", "name of the board"},
        {&v.count, FIELD_WORD, -4, "Count"},
        {&v.scale, FIELD_DOUBLE, 24, "Scale"},
        {&v.shape, FIELD_CHOICE, 3, "Shape", nullptr, nullptr, SHAPES},
        {&v.mirror, FIELD_CHOICE | FIELD_RULE_BEFORE, 2, "Mirror", "mirror the board", nullptr, NO_YES_CHOICES},
        {&v.x, FIELD_LENGTH, 21, "X"},
        {&v.y, FIELD_LENGTH, 21, "Y"},
        {&v.reg, FIELD_HEX, 4, "Register"},
        {v.when, FIELD_DATE | FIELD_RULE_BEFORE, 0, "Made"},
        {v.file, FIELD_FILE_NEW, 0, "File", nullptr, nullptr, nullptr, nullptr, "APR"},
    };
    std::memcpy(fields, table, sizeof table);
  }
};

void set_clock() {
  clock_datetime when{1999, 12, 31, 5, 5, 23, 0, 0};  // Friday 05:23
  clock_set_datetime(when);
}

// The interior text of a row of the form window.
std::string after_frame(const std::string& row) {
  // The double frame line is one character on the screen but three bytes in UTF-8, hence the 3. A
  // row without a frame comes back whole.
  const size_t at = row.find("\u2551");
  return at == std::string::npos ? row : row.substr(at + 3);
}

TEST_F(Forms, TextSnapshotOfABoardForm) {
  // The Made field starts empty and is filled from the clock, so the snapshot matches the expected
  // file only with a fixed time.
  set_clock();
  board_form f;
  const int w = form_open(f.fields, 10, "Board %d", 1);
  ASSERT_GE(w, 0);
  push({KEY_ENTER});
  // form_edit leaves the window open, which lets the screen be saved afterwards. form_run would
  // already have closed it.
  EXPECT_EQ(form_edit(w, f.fields, 0), 0);
  temp_dir dir;
  const std::string path = dir.file("FORM.TXT");
  ASSERT_EQ(video_snapshot_screen_text(path.c_str()), 1);
  EXPECT_EQ(dir.read("FORM.TXT"), expected_file("form_board.txt"));
  window_close(w);
}

TEST_F(Forms, WindowSizeFollowsTheWidestFieldAndTheTitle) {
  board_form f;
  const int w = form_open(f.fields, 10, "Board");
  const window* rec = window_get(w);
  // The file name field: "File" + 50, plus 4; centred with the toolkit's rule.
  EXPECT_EQ(rec->right - rec->left, 58 + 2);
  EXPECT_EQ(rec->top, 3);
  // Ten fields, the two rules drawn before Mirror and Made, and four rows around them.
  EXPECT_EQ(rec->bottom - rec->top + 1, 10 + 2 + 4);
  window_close(w);

  char text[41] = "";
  form_field one[1] = {{text, FIELD_TEXT, 5, "A"}};
  const int w2 = form_open(one, 1, "%s", "A rather long title for this");
  rec = window_get(w2);
  // The title has 28 characters and is wider than the single field, so it sets the width: 28 + 3 +
  // 4 + 2 = 37.
  EXPECT_EQ(rec->right - rec->left, 28 + 3 + 4 + 2);
  EXPECT_EQ(rec->bottom - rec->top + 1, 5);
  window_close(w2);

  const int tall = form_open_tall(one, 1, 3, "T");
  rec = window_get(tall);
  // One field needs 5 rows, as above, and the 3 extra rows asked for make 8.
  EXPECT_EQ(rec->bottom - rec->top + 1, 8);
  window_close(tall);
}

TEST_F(Forms, KindTwoZeroPaddedAndKindFiveShortenedWhileEdited) {
  board_form f;
  watch_screen();
  const int w = form_open(f.fields, 10, "Board");
  push({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(form_edit(w, f.fields, 0), 0);
  // Four keys give four snapshots, each taken before its key acts: 0 has the cursor on Name, 1 on
  // Count, 2 on Scale and 3 on Shape.
  ASSERT_EQ(seen_count(), 4u);
  // Opened: 7 and 0.5000; editing Count: 0007; editing Scale: .5.
  EXPECT_EQ(after_frame(seen_text(0)[6]).substr(0, 10), " Count: 7 ");
  EXPECT_EQ(after_frame(seen_text(0)[7]).substr(0, 15), " Scale: 0.5000 ");
  EXPECT_EQ(after_frame(seen_text(1)[6]).substr(0, 13), " Count: 0007 ");
  EXPECT_EQ(after_frame(seen_text(2)[7]).substr(0, 15), " Scale: .5     ");
  // Count keeps its zero-padded form after the cursor has left it, while Scale goes back to its
  // full decimals.
  EXPECT_EQ(after_frame(seen_text(3)[6]).substr(0, 13), " Count: 0007 ");
  EXPECT_EQ(after_frame(seen_text(3)[7]).substr(0, 15), " Scale: 0.5000 ");
  EXPECT_EQ(f.v.count, 7);
  EXPECT_EQ(f.v.scale, 0.5);
  window_close(w);
}

// `result` is 1 when a value changed, 0 when none did and -1 after Esc.
struct result_case {
  const char* name;
  std::vector<int> keys;
  int result;
  const char* name_after;
  uint16_t count_after;
};

// Esc does not undo fields already left: Count keeps the 12 typed before the cursor moved on,
// although the form returns -1. A change is judged by the value and not by the typing, so entering
// 7 over 7 gives 0.
const result_case RESULTS[] = {
    {"Enter without a change", {KEY_ENTER}, 0, "BOARD", 7},
    {"Enter after a change", {'n', 'e', 'w', KEY_ENTER}, 1, "NEW", 7},
    {"Esc cancels", {KEY_ESC}, -1, "BOARD", 7},
    {"Esc keeps the fields left before it", {KEY_DOWN, '1', '2', KEY_DOWN, KEY_ESC}, -1, "BOARD", 12},
    {"Enter on a later field", {KEY_DOWN, '3', KEY_ENTER}, 1, "BOARD", 3},
    {"typing back the same value is no change", {KEY_DOWN, '7', KEY_ENTER}, 0, "BOARD", 7},
};

TEST_F(Forms, Results) {
  for (const result_case& c : RESULTS) {
    SCOPED_TRACE(c.name);
    key_reader_reset();
    board_form f;
    push(c.keys);
    EXPECT_EQ(form_run(f.fields, 10, "Board"), c.result);
    EXPECT_STREQ(f.v.name, c.name_after);
    EXPECT_EQ(f.v.count, c.count_after);
    // form_run closes its own window on each way out, Esc included.
    EXPECT_EQ(window_top(), -1);
    EXPECT_EQ(pushed_left(), 0);
  }
}

// Which field is edited after each key: the help line says so.
TEST_F(Forms, MovesSkipSeparatorsAndStayInTheForm) {
  board_form f;
  watch_screen();
  // Page keys move five fields: PgUp goes from File (9) to Mirror (4), PgDn from Name (0) to X
  // (5). With Ctrl they go to the first or last field. Rules are not counted as stops.
  push({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_CTRL_PGDN, KEY_PGUP, KEY_CTRL_PGUP, KEY_PGDN, KEY_ENTER});
  EXPECT_EQ(form_run(f.fields, 10, "Board"), 0);
  ASSERT_EQ(seen_count(), 10u);
  // The value column of the field edited shows the selection colour.
  const char* expected[] = {"Name", "Count", "Scale", "Shape", "Mirror", "Shape", "File", "Mirror", "Name", "X"};
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const std::vector<uint16_t> cells = seen_cells(i);
    const std::vector<std::string> text = seen_text(i);
    std::string edited;
    // The first cell in the selection colour gives the row being edited, and its label is the text
    // up to the colon. Labels are cut at the first blank, so "X (inch)" compares as "X".
    for (int r = 4; r < 20 && edited.empty(); ++r)
      for (int c = 0; c < 80; ++c)
        if ((cells[static_cast<size_t>(r * 80 + c)] >> 8) == color_role_color(ROLE_SELECTED)) {
          const std::string row = after_frame(text[static_cast<size_t>(r)]);
          edited = row.substr(1, row.find(':') - 1);
          if (edited.find(' ') != std::string::npos) edited.resize(edited.find(' '));
          break;
        }
    EXPECT_EQ(edited, expected[i]);
  }
}

struct help_case {
  int field;
  const char* help;
};

TEST_F(Forms, HelpLinePerKind) {
  board_form f;
  watch_screen();
  // Nine Downs and the Enter give ten snapshots, one for each field in order, so a field's number
  // is also the index of its snapshot.
  push({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  form_run(f.fields, 10, "Board");
  // As drawn: the braces of the hot parts take no room.
  const help_case cases[] = {
      {0, "name of the board"},
      {1, ""},
      {3, "Press space bar, ClickRight, or type first letter (press F10 for list)"},
      {4, "mirror the board"},
      {5, " (Ctrl U sets units)"},
      {8, "format is \"dd/mm/yy hh:mm\" (press F10 for current time)"},
      {9, ""},
  };
  for (const help_case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(seen_text(static_cast<size_t>(c.field))[1], c.help);
  }
}

TEST_F(Forms, CtrlUSwitchesEveryLengthField) {
  board_form f;
  watch_screen();
  // The keys are pressed on Name, which is not a length, and still switch both X and Y. An odd
  // number of presses leaves the table in mm, where the parameter has gone from 21 to 121.
  push({KEY_CTRL_U, KEY_CTRL_U, KEY_CTRL_U, KEY_ENTER});
  EXPECT_EQ(form_run(f.fields, 10, "Board"), 0);
  ASSERT_EQ(seen_count(), 4u);
  EXPECT_EQ(after_frame(seen_text(0)[11]).substr(0, 15), " X (inch): 1.0 ");
  EXPECT_EQ(after_frame(seen_text(0)[12]).substr(0, 15), " Y (inch): 0.5 ");
  EXPECT_EQ(after_frame(seen_text(1)[11]).substr(0, 16), " X  (mm) : 25.4 ");
  EXPECT_EQ(after_frame(seen_text(1)[12]).substr(0, 16), " Y  (mm) : 12.7 ");
  EXPECT_EQ(after_frame(seen_text(2)[11]).substr(0, 15), " X (inch): 1.0 ");
  // The unit stays in the table for the caller; the values are untouched.
  EXPECT_EQ(f.fields[5].param, 121);
  EXPECT_EQ(f.fields[6].param, 121);
  EXPECT_EQ(f.v.x, 25400000);
}

TEST_F(Forms, LengthTypedInTheCurrentUnit) {
  board_form f;
  // To X, mm, type 2.5, Enter.
  push({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_CTRL_U, '2', '.', '5', KEY_ENTER});
  EXPECT_EQ(form_run(f.fields, 10, "Board"), 1);
  // 2.5 mm is 2500000 nm. Y changed its unit as well, but its stored value must stay as it was.
  EXPECT_EQ(f.v.x, 2500000);
  EXPECT_EQ(f.v.y, 12700000);
  EXPECT_EQ(f.fields[5].param, 121);
}

// The check is a plain function with no context argument, so it reports what it saw through these
// variables.
double checked_number = 0;
int checked_unit = -9;
int length_calls = 0;
// For a length field `value` points to a double in the unit shown, not to the stored nanometres.
// Returning 1 refuses the entry and keeps the cursor on the field, which is then edited again with
// the corrected number.
int clamp_length(void* value, int unit) {
  double* number = static_cast<double*>(value);
  ++length_calls;
  checked_number = *number;
  checked_unit = unit;
  if (*number > 50) {
    *number = 50;
    return 1;
  }
  return 0;
}

TEST_F(Forms, LengthCheckSeesTheNumberAndCorrectsIt) {
  int32_t x = 25400000;
  form_field one[1] = {{&x, FIELD_LENGTH, 31, "X", nullptr, clamp_length}};
  length_calls = 0;
  message_capture capture;
  // 99 is refused and becomes 50 on the first Enter, and the second Enter accepts the 50.
  push({'9', '9', KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(form_run(one, 1, "Length"), 1);
  // 50 x 25400000 = 1270000000, which still fits the 32-bit variable.
  EXPECT_EQ(x, 1270000000);  // corrected to 50 inch
  EXPECT_EQ(checked_unit, 0);
  EXPECT_EQ(length_calls, 4);  // before and after each of the two edits
  EXPECT_EQ(checked_number, 50.0);
}

int digits_only_calls = 0;
// For a word field `value` points to the variable's own type, and the unit is -1 because the field
// has none.
int refuse_odd(void* value, int unit) {
  ++digits_only_calls;
  EXPECT_EQ(unit, -1);
  return *static_cast<uint16_t*>(value) % 2 ? 1 : 0;
}

TEST_F(Forms, CheckKeepsTheCursorOnTheField) {
  uint16_t even = 2;
  uint16_t other = 0;
  form_field two[2] = {{&even, FIELD_WORD, 3, "Even", nullptr, refuse_odd}, {&other, FIELD_WORD, 3, "Other"}};
  digits_only_calls = 0;
  // 3 is refused: Down stays; 4 is taken and Down moves on; Enter ends.
  push({'3', KEY_DOWN, '4', KEY_DOWN, '5', KEY_ENTER});
  EXPECT_EQ(form_run(two, 2, "Check"), 1);
  EXPECT_EQ(even, 4);
  EXPECT_EQ(other, 5);
  EXPECT_EQ(digits_only_calls, 4);  // before and after each of the two edits of Even
}

TEST_F(Forms, EscWithConfirmQuitAsks) {
  board_form f;
  // The answers are used in order: No to the first question, Yes to the second.
  message_capture capture({0, 1});
  const int w = form_open(f.fields, 10, "Board");
  push({KEY_ESC, 'x', KEY_ESC});
  EXPECT_EQ(form_edit(w, f.fields, 1), -1);
  EXPECT_EQ(capture.questions(), (std::vector<std::string>{"Quit here - are you sure?", "Quit here - are you sure?"}));
  // The 'x' typed between the two questions stays in the variable, so leaving by Esc does not
  // bring back the text of the field being edited.
  EXPECT_STREQ(f.v.name, "X");
  window_close(w);
}

TEST_F(Forms, EscAnsweredWithEscGoesOnEditing) {
  board_form f;
  // -1 stands for Esc at the question itself and counts as No: the form goes on, and the Enter
  // then ends it unchanged.
  message_capture capture({-1}, 1);
  const int w = form_open(f.fields, 10, "Board");
  push({KEY_ESC, KEY_ENTER});
  EXPECT_EQ(form_edit(w, f.fields, 1), 0);
  EXPECT_EQ(capture.questions().size(), 1u);
  window_close(w);
}

struct date_case {
  const char* name;
  std::vector<int> keys;
  const char* text;
  std::vector<std::string> messages;
};

// After the bad day, the refused Enter leaves the cursor on the field, F10 writes the clock's time
// over the text, and the second Enter is accepted. After the bad hour, Esc leaves "01/01/90 24:00"
// in the variable, so a caller must not take the text as checked when the form was cancelled.
TEST_F(Forms, DateFieldChecksWhatIsTyped) {
  const date_case cases[] = {
      {"a good date", {KEY_CTRL_X, '3', '1', '/', '1', '2', '/', '9', '9', ' ', '2', '3', ':', '5', '9', KEY_ENTER},
       "31/12/99 23:59", {}},
      {"a bad day stays on the field",
       {KEY_CTRL_X, '3', '2', '/', '0', '1', '/', '9', '0', ' ', '1', '0', ':', '0', '0', KEY_ENTER, KEY_F10, KEY_ENTER},
       "31/12/99 05:23", {"invalid date"}},
      {"a bad hour", {KEY_CTRL_X, '0', '1', '/', '0', '1', '/', '9', '0', ' ', '2', '4', ':', '0', '0', KEY_ENTER,
                      KEY_ESC},
       "01/01/90 24:00", {"invalid time"}},
  };
  for (const date_case& c : cases) {
    SCOPED_TRACE(c.name);
    key_reader_reset();
    set_clock();
    char when[DATE_TEXT_SIZE] = "01/02/03 04:05";
    form_field one[1] = {{when, FIELD_DATE, 0, "Made"}};
    message_capture capture;
    push(c.keys);
    form_run(one, 1, "Date");
    EXPECT_STREQ(when, c.text);
    EXPECT_EQ(capture.texts(), c.messages);
    EXPECT_EQ(pushed_left(), 0);
  }
}

TEST_F(Forms, EmptyDateFieldGetsTheTime) {
  set_clock();
  char when[DATE_TEXT_SIZE] = "";
  form_field one[1] = {{when, FIELD_DATE, 0, "Made"}};
  push({KEY_ENTER});
  // Filling in the time is not an edit by the user, so the form still reports no change.
  EXPECT_EQ(form_run(one, 1, "Date"), 0);
  EXPECT_STREQ(when, "31/12/99 05:23");
}

TEST_F(Forms, F10OnAChoicePopsUpTheList) {
  board_form f;
  watch_screen();
  // To Shape, F10, the list: Down, Enter picks "Oval".
  push({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_F10, KEY_DOWN, KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(form_run(f.fields, 10, "Board"), 1);
  // The list opens on the current choice, Square (1), so one Down reaches Oval (2). The last Enter
  // belongs to the form.
  EXPECT_EQ(f.v.shape, 2);
  // The list showed its title from the label.
  bool titled = false;
  // Snapshot 4 is taken at the fifth key, the Down that the list itself reads, so the list is on
  // the screen by then.
  for (const std::string& row : seen_text(4)) titled = titled || row.find(" Shape...") != std::string::npos;
  EXPECT_TRUE(titled);
}

TEST_F(Forms, ChoiceCyclesInPlaceAndOutOfRangeIsCorrected) {
  board_form f;
  // The form has three shapes, so 9 is out of range. The cursor only passes over the field, yet
  // the variable is corrected.
  f.v.shape = 9;
  f.v.mirror = 0;
  // Four Downs reach Mirror, where Space steps from No to Yes and stays on the field until Enter.
  push({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_SPACE, KEY_ENTER});
  EXPECT_EQ(form_run(f.fields, 10, "Board"), 1);
  EXPECT_EQ(f.v.shape, 2);  // stored back as the last choice
  EXPECT_EQ(f.v.mirror, 1);
}

int f10_calls = 0;
// The function gets the field's variable itself and writes into it, so its text has to fit there:
// "PICKED" takes 7 of the 13 bytes.
void f10_fill(void* value) {
  ++f10_calls;
  std::strcpy(static_cast<char*>(value), "PICKED");
}

TEST_F(Forms, F10CallsTheFieldFunctionAndEditsAgain) {
  char text[13] = "OLD";
  form_field one[1] = {{text, FIELD_TEXT, -12, "Name", "a name", nullptr, nullptr, f10_fill}};
  f10_calls = 0;
  watch_screen();
  // After F10 the same field is edited again with the new text. End comes first because a
  // character typed straight away would replace "PICKED" instead of adding to it.
  push({KEY_F10, KEY_END, '2', KEY_ENTER});
  EXPECT_EQ(form_run(one, 1, "F10"), 1);
  EXPECT_STREQ(text, "PICKED2");
  EXPECT_EQ(f10_calls, 1);
  EXPECT_EQ(seen_text(0)[1], "a name (press F10 for list)");
}

TEST_F(Forms, F10WithoutAListIsNoExitKey) {
  char text[13] = "OLD";
  form_field one[1] = {{text, FIELD_TEXT, -12, "Name"}};
  // With no function and no choices F10 is ignored: were it to end the edit or the form, the Enter
  // would be left in the queue or the result would differ.
  push({KEY_F10, KEY_ENTER});
  EXPECT_EQ(form_run(one, 1, "F10"), 0);
  EXPECT_EQ(pushed_left(), 0);
}

// A form run from inside another form's F10 function.
int inner_result = -5;
uint8_t inner_value = 0;
void run_inner(void*) {
  form_field inner[1] = {{&inner_value, FIELD_BYTE, 3, "Inner"}};
  inner_result = form_run(inner, 1, "Inner");
}

TEST_F(Forms, NestedFormKeepsTheOuterForm) {
  uint8_t outer = 1;
  uint8_t second = 2;
  form_field fields[2] = {{&outer, FIELD_BYTE, 3, "Outer", nullptr, nullptr, nullptr, run_inner},
                          {&second, FIELD_BYTE, 3, "Second"}};
  // F10 on Outer starts the inner form, which takes '9' and the first Enter. The remaining keys
  // must find the outer form where it was: Down to Second, then 8 and Enter.
  push({KEY_F10, '9', KEY_ENTER, KEY_DOWN, '8', KEY_ENTER});
  EXPECT_EQ(form_run(fields, 2, "Outer"), 1);
  EXPECT_EQ(inner_result, 1);
  EXPECT_EQ(inner_value, 9);
  // The F10 function left this variable alone, so the 9 typed in the inner form must not turn up
  // here.
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(second, 8);
  EXPECT_EQ(window_top(), -1);
}

std::vector<std::string> printed;
// Stands in for the printer: it asks the form's own draw function for the text of each window
// entry. Rules are entries too, so they are recorded along with the fields.
int record_print(int window, list_draw_function draw) {
  char copy[LIST_COPY_SIZE];
  for (int i = 0; i < window_get(window)->entry_count; ++i) {
    draw(i, copy);
    printed.emplace_back(copy);
  }
  return 1;
}

TEST_F(Forms, AltPPrintsTheFormInCopyMode) {
  set_clock();
  printed.clear();
  list_print_set_hook(record_print);
  board_form f;
  // Printing does not end the edit, so an Enter is still needed to leave the form.
  push({KEY_ALT_P, KEY_ENTER});
  EXPECT_EQ(form_run(f.fields, 10, "Board"), 0);
  // Ten fields and two rules make twelve lines. They carry the label and value without the frame
  // or the padding of the screen.
  const std::vector<std::string> expected = {
      "Name: BOARD", "Count: 7", "Scale: 0.5000", "Shape: Square", std::string(59, '-'), "Mirror: No",
      "X (inch): 1.0", "Y (inch): 0.5", "Register (hex): 3f", std::string(59, '-'), "Made: 31/12/99 05:23",
      "File: DATA.APR"};
  EXPECT_EQ(printed, expected);
}

TEST_F(Forms, FileNameFieldWithoutTheEntryIsATextField) {
  char name[FILE_NAME_FIELD_SIZE] = "";
  form_field one[1] = {{name, FIELD_FILE_EXISTING, 0, "File", nullptr, nullptr, nullptr, nullptr, "GBR"}};
  // Blanks and '*' are not accepted in a file name and letters go to upper case, so the keys "a
  // b*.gbr" leave "AB.GBR".
  push({'a', ' ', 'b', '*', '.', 'g', 'b', 'r', KEY_ENTER});
  EXPECT_EQ(form_run(one, 1, "File"), 1);
  EXPECT_STREQ(name, "AB.GBR");
}

int hook_mode = -9;
int hook_calls = 0;
// Plays the installed file name entry. A `key` of 0 asks the form to call it again, which the
// first call does. The second call supplies a name and Enter, and its return value of 1 marks a
// change.
int fake_entry(int, int, char* name, const char* extension, int mode, int width, const int*, int* key) {
  hook_mode = mode;
  EXPECT_STREQ(extension, "LST");
  EXPECT_EQ(width, 50);
  if (hook_calls++ == 0) {
    *key = 0;  // edit again
    return 0;
  }
  std::strcpy(name, "OUT.LST");
  *key = KEY_ENTER;
  return 1;
}

TEST_F(Forms, FileNameFieldGoesThroughTheInstalledEntry) {
  // The two arrays go together by index: each field kind must reach the entry as the mode in the
  // same place.
  const int kinds[] = {FIELD_FILE_EXISTING, FIELD_FILE_NEW, FIELD_FILE_APPEND, FIELD_FILE_ANY};
  const int modes[] = {1, 0, -1, -2};
  form_file_name_set_hook(fake_entry);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kinds[i]);
    hook_calls = 0;
    char name[FILE_NAME_FIELD_SIZE] = "";
    form_field one[1] = {{name, static_cast<uint8_t>(kinds[i]), 0, "List", nullptr, nullptr, nullptr, nullptr, "LST"}};
    EXPECT_EQ(form_run(one, 1, "File"), 1);
    EXPECT_EQ(hook_mode, modes[i]);
    // One call that asked for another edit and one that ended with Enter.
    EXPECT_EQ(hook_calls, 2);
    EXPECT_STREQ(name, "OUT.LST");
  }
}

TEST_F(Forms, NoWindowNoForm) {
  int handles[MAX_WINDOWS];
  // Takes up all the window slots, so the form cannot open its own window and has to return -1
  // before reading any key.
  for (int& h : handles) h = window_open(0, 0, 2, 2, ROLE_PLAIN);
  board_form f;
  EXPECT_EQ(form_run(f.fields, 10, "Board"), -1);
  for (int h : handles) window_close(h);
  EXPECT_EQ(form_edit(0, f.fields, 0), -1);  // not a form window
}

TEST_F(Forms, RuleBeforeTheFirstFieldInEachProgram) {
  uint8_t a = 1, b = 2;
  form_field two[2] = {{&a, FIELD_BYTE | FIELD_RULE_BEFORE, 3, "A"}, {&b, FIELD_BYTE, 3, "B"}};
  printed.clear();
  list_print_set_hook(record_print);
  push({KEY_ALT_P, KEY_ENTER});
  form_run(two, 2, "Rules");
  // Two fields and the rule before the first one. Under the program set next the same table prints
  // without that leading rule.
  EXPECT_EQ(printed.size(), 3u);  // shapewright keeps the separator
  key_program_set(KEY_PROGRAM_MOTARNEX);
  printed.clear();
  push({KEY_ALT_P, KEY_ENTER});
  form_run(two, 2, "Rules");
  EXPECT_EQ(printed.size(), 2u);
}

TEST_F(Forms, PlainFieldsShowTheirValueInRoleZero) {
  board_form f;
  // The flag is added to the kind, so Count is still edited as a word and only its colour changes.
  f.fields[1].kind = FIELD_WORD | FIELD_PLAIN;
  watch_screen();
  push({KEY_ENTER});
  form_run(f.fields, 10, "Board");
  const std::vector<uint16_t> cells = seen_cells(0);
  const std::vector<std::string> text = seen_text(0);
  // Looks along the Count row for its value 7 by the character byte of each cell. The values stand
  // in one column, so the same place one row down is the start of Scale, which lacks the flag and
  // must keep the normal value colour.
  int column = 0;
  while (column < 80 && (cells[static_cast<size_t>(6 * 80 + column)] & 0xFF) != '7') ++column;
  ASSERT_LT(column, 80);
  EXPECT_EQ(cells[static_cast<size_t>(6 * 80 + column)] >> 8, color_role_color(ROLE_PLAIN));
  EXPECT_EQ(cells[static_cast<size_t>(7 * 80 + column)] >> 8, color_role_color(ROLE_VALUE));
}

}  // namespace
