// The value editors as key tables: the value before, the keys, the value
// after and what is left on the screen; the choice cycler; the date check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/support/message_capture.h"
#include "tests/ui/form_fixture.h"
#include "ui/form_date.h"
#include "ui/form_editors.h"
#include "ui/form_units.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_text.h"

namespace {

using Editors = FormTest;

// The list is handed over without a length, so the closing 0 marks its end.
const int EXITS[] = {KEY_ENTER, KEY_DOWN, 0};

// One table serves three editors, so values are held as long and cast for the unsigned ones. A
// negative width asks for zero padding to that many places, a positive one for left justification.
struct whole_case {
  const char* name;
  char editor;  // 'u' unsigned, 'l' long, 'x' hex
  long value;
  int width;
  std::vector<int> keys;
  long expected;
  const char* shown;  // the cells of the field after the edit
};

// The first key decides what happens to the old number: a digit replaces it (123, then 9, gives
// 9), while a cursor key keeps it for editing (123, End, 4 gives 1234). Values too large are held
// at the limit instead of wrapping round: eleven nines become 4294967295, and minus ten nines
// become -2147483648.
const whole_case WHOLE[] = {
    {"zero-padded: 7 edits as 0007", 'u', 7, -4, {KEY_ENTER}, 7, "0007"},
    {"zero-padded after typing", 'u', 7, -4, {'4', '2', KEY_ENTER}, 42, "0042"},
    {"left-justified", 'u', 123, 5, {KEY_ENTER}, 123, "123  "},
    {"overwrite replaces the number", 'u', 123, 5, {'9', KEY_ENTER}, 9, "9    "},
    {"Right keeps the number", 'u', 123, 5, {KEY_END, '4', KEY_ENTER}, 1234, "1234 "},
    {"an emptied number is 0", 'u', 55, 3, {KEY_CTRL_X, KEY_ENTER}, 0, "0  "},
    {"beyond 32 bits is cut", 'u', 0, 12, {'9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', KEY_ENTER},
     4294967295L, "4294967295  "},
    {"long: a minus first", 'l', 5, 6, {'-', '1', '2', KEY_ENTER}, -12, "-12   "},
    {"long: a minus later is ignored", 'l', 5, 6, {'1', '-', '2', KEY_ENTER}, 12, "12    "},
    {"long: zero-padded", 'l', 42, -5, {KEY_DOWN}, 42, "00042"},
    {"long: held to 32 bits", 'l', 0, 12, {'-', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', KEY_ENTER},
     -2147483648L, "-2147483648 "},
    {"hex: letters in upper case, shown in lower", 'x', 0x1f, 4, {'a', 'b', KEY_ENTER}, 0xab, "ab  "},
    {"hex: zero-padded", 'x', 0x1f, -4, {KEY_ENTER}, 0x1f, "001f"},
    {"hex: other letters ignored", 'x', 0, 4, {'g', 'F', 'z', '1', KEY_ENTER}, 0xf1, "f1  "},
};

TEST_F(Editors, WholeNumbers) {
  for (const whole_case& c : WHOLE) {
    SCOPED_TRACE(c.name);
    // Keys or cells left over from the row before could make this one pass or fail wrongly, so
    // both are cleared first.
    key_reader_reset();
    screen_clear();
    push(c.keys);
    int key = 0;
    long got = 0;
    if (c.editor == 'u')
      got = static_cast<long>(edit_unsigned(6, 20, static_cast<unsigned long>(c.value), &key, c.width, EXITS));
    else if (c.editor == 'l')
      got = edit_long(6, 20, c.value, &key, c.width, EXITS);
    else
      got = static_cast<long>(edit_hex(6, 20, static_cast<unsigned long>(c.value), &key, c.width, EXITS));
    EXPECT_EQ(got, c.expected);
    // Each row ends with its exit key, which the editor must hand back so that the caller knows
    // how the field was left.
    EXPECT_EQ(key, c.keys.back());
    // Trailing blanks are dropped from the expected cells before the comparison. Digits that were
    // not wiped still show up: after 9 replaces 123, a leftover "23" would fail the row.
    std::string shown = c.shown;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(text_at(6, 20, 20), shown);
    EXPECT_EQ(pushed_left(), 0);
  }
}

// `digits` counts places before the decimal point and `decimals` those after it.
struct real_text_case {
  double value;
  int digits, decimals;
  const char* text;
};

// The text is rounded to the decimals allowed (3.14159 with four gives "3.1416"), then loses its
// trailing zeros, though one decimal stays when decimals are allowed at all. The zero before the
// point goes for 0.5 but stays for -0.5.
TEST_F(Editors, RealEditText) {
  const real_text_case cases[] = {
      {0.5, 2, 4, ".5"},   {1.0, 2, 3, "1.0"},     {10.0, 3, 0, "10"},  {0.0, 2, 2, ".0"},
      {12.25, 2, 2, "12.25"}, {-0.5, 1, 3, "-0.5"}, {100.0, 3, 1, "100.0"}, {3.14159, 1, 4, "3.1416"},
  };
  for (const real_text_case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(real_edit_text(c.value, c.digits, c.decimals), c.text);
  }
  // Two digits, four decimals and one more cell make 7. With no digits, three decimals still take
  // 5 cells.
  EXPECT_EQ(real_field_width(2, 4), 7);
  EXPECT_EQ(real_field_width(0, 3), 5);
}

struct real_case {
  const char* name;
  double value;
  int digits, decimals;
  std::vector<int> keys;
  double expected;
  const char* shown;
};

const real_case REAL[] = {
    {"0.5 is edited as .5 and redrawn padded", 0.5, 2, 4, {KEY_ENTER}, 0.5, "0.5000"},
    {"an unchanged text keeps the value exactly", 1.23456789, 2, 2, {KEY_ENTER}, 1.23456789, "1.23"},
    {"a typed value", 1.0, 2, 2, {'3', '.', '2', '5', KEY_ENTER}, 3.25, "3.25"},
    {"appended decimals", 0.5, 2, 4, {KEY_END, '2', '5', KEY_ENTER}, 0.525, "0.5250"},
    {"a negative value", 2.0, 3, 1, {'-', '7', '.', '5', KEY_DOWN}, -7.5, "-7.5"},
    {"an emptied value is 0", 4.0, 2, 1, {KEY_CTRL_X, KEY_ENTER}, 0.0, "0.0"},
    {"the zeros of a whole number stay", 10.0, 3, 0, {KEY_END, '0', KEY_ENTER}, 100.0, "100"},
};

TEST_F(Editors, RealNumbers) {
  for (const real_case& c : REAL) {
    SCOPED_TRACE(c.name);
    key_reader_reset();
    screen_clear();
    push(c.keys);
    int key = 0;
    const double got = edit_real(6, 20, c.value, &key, c.digits, c.decimals, EXITS);
    // Exact equality is meant here. An untouched 1.23456789 is shown as 1.23, and reading that
    // text back into the value would lose the remaining digits.
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(key, c.keys.back());
    EXPECT_EQ(text_at(6, 20, 20), c.shown);
  }
}

// Two names begin with R, which the letter case needs: 'r' has to pass over "Round" and land on
// "Rectangle". That is also the longest name, nine characters, and so sets the width to be padded.
const char* const SHAPES[] = {"Round", "Square", "Rectangle", "Oval", "Target"};

// `stay` decides what a changing key does: with 1 the cycler goes on until an exit key, with 0 it
// ends at once and reports the changing key itself in `key`.
struct choice_case {
  const char* name;
  int current;
  int stay;
  std::vector<int> keys;
  int expected;
  int key;
};

// Stepping wraps round, so two steps from index 3 of five choices go to 4 and then 0. Esc ends the
// edit although EXITS does not list it, and gives back the index the edit began with. A starting
// index of 9 is held to the last choice, 4.
const choice_case CHOICES[] = {
    {"Space steps and stays", 0, 1, {KEY_SPACE, KEY_SPACE, KEY_ENTER}, 2, KEY_ENTER},
    {"Space ends without stay", 0, 0, {KEY_SPACE}, 1, KEY_SPACE},
    {"the right button steps", 3, 1, {KEY_NEXT_CHOICE, KEY_NEXT_CHOICE, KEY_ENTER}, 0, KEY_ENTER},
    {"a letter picks the last choice beginning with it", 0, 1, {'r', KEY_ENTER}, 2, KEY_ENTER},
    {"a letter ends without stay", 0, 0, {'o'}, 3, 'o'},
    {"a letter without a choice changes nothing", 1, 1, {'z', KEY_ENTER}, 1, KEY_ENTER},
    {"Esc puts the first choice back", 1, 1, {KEY_SPACE, KEY_SPACE, KEY_ESC}, 1, KEY_ESC},
    {"an exit key ends", 4, 1, {KEY_DOWN}, 4, KEY_DOWN},
    {"an index out of range starts inside", 9, 1, {KEY_ENTER}, 4, KEY_ENTER},
};

TEST_F(Editors, ChoiceCycler) {
  for (const choice_case& c : CHOICES) {
    SCOPED_TRACE(c.name);
    key_reader_reset();
    push(c.keys);
    int key = 0;
    EXPECT_EQ(choice_cycle(6, 20, 5, c.current, SHAPES, &key, EXITS, c.stay), c.expected);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(text_at(6, 20, 9), SHAPES[c.expected]);
    EXPECT_EQ(pushed_left(), 0);
  }
}

TEST_F(Editors, ChoiceCyclerHelpsAfterALetterWithoutAChoice) {
  message_capture capture;
  // No shape begins with z, so the letter changes nothing and the help text comes up as a progress
  // message.
  push({'z', KEY_ENTER});
  int key = 0;
  choice_cycle(6, 20, 5, 0, SHAPES, &key, EXITS, 1);
  // The assertion stops the test here, because front() on an empty vector is undefined.
  ASSERT_FALSE(capture.progress().empty());
  EXPECT_EQ(capture.progress().front(), TXT_CHOICE_HELP);
}

TEST_F(Editors, ChoiceCyclerPadsToTheLongestChoice) {
  push({'t', KEY_ENTER});
  int key = 0;
  // "Target" is three characters shorter than "Rectangle", so without the padding the field would
  // read "Targetgle".
  choice_cycle(6, 20, 5, 2, SHAPES, &key, EXITS, 1);  // "Rectangle" shown first
  EXPECT_EQ(text_at(6, 20, 12), "Target");
}

// A null message marks a text that must pass without a word to the user.
struct date_case {
  const char* text;
  int valid;
  const char* message;
};

// The date is checked before the time and only the first fault is reported: "32/01/90 24:00" is
// wrong in both parts but says just "invalid date". A text that stops after the date fails on its
// time, and an empty one on its date.
TEST_F(Editors, DateCheck) {
  const date_case cases[] = {
      {"31/12/99 23:59", 1, nullptr},      {"01/01/00 00:00", 1, nullptr},
      {"32/01/90 10:00", 0, "invalid date"}, {"01/01/90 24:00", 0, "invalid time"},
      {"00/01/90 10:00", 0, "invalid date"}, {"01/13/90 10:00", 0, "invalid date"},
      {"01/01/100 10:00", 0, "invalid date"}, {"01/01/90 10:60", 0, "invalid time"},
      {"01/01/90", 0, "invalid time"},      {"", 0, "invalid date"},
      {"32/01/90 24:00", 0, "invalid date"},
  };
  for (const date_case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new capture for each row keeps the messages of earlier rows out of the comparison.
    message_capture capture;
    EXPECT_EQ(date_check(c.text), c.valid);
    if (c.message)
      EXPECT_EQ(capture.texts(), std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(capture.texts().empty());
  }
}

TEST_F(Editors, DateNowIsDayMonthYearHourMinute) {
  // Day 7 and month 3, like hour 9 and minute 5, differ so that a swapped pair would show. All
  // four are padded to two places, the year keeps its last two digits, and the seconds are
  // dropped.
  clock_datetime when{2004, 3, 7, 0, 9, 5, 30, 0};
  clock_set_datetime(when);
  char text[DATE_TEXT_SIZE] = {};
  date_now(text);
  EXPECT_STREQ(text, "07/03/04 09:05");
}

struct unit_case {
  int32_t nanometres;
  int unit;
  double number;
};

// Lengths are stored as whole nanometres, so one inch is 25400000. Each row is converted both ways
// and must return to the same integer.
TEST_F(Editors, LengthUnits) {
  const unit_case cases[] = {
      {25400000, LENGTH_UNIT_INCH, 1.0}, {25400000, LENGTH_UNIT_MM, 25.4}, {25400000, LENGTH_UNIT_MIL, 1000.0},
      {-1500000, LENGTH_UNIT_MM, -1.5},
  };
  for (const unit_case& c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_DOUBLE_EQ(length_in_units(c.nanometres, c.unit), c.number);
    EXPECT_EQ(length_from_units(c.number, c.unit), c.nanometres);
  }
  EXPECT_EQ(length_from_units(0.00000002, LENGTH_UNIT_INCH), 1);  // 0.508 nm
  EXPECT_EQ(length_from_units(-0.00000002, LENGTH_UNIT_INCH), -1);
  // 1e9 inches would be 2.54e16 nm, far beyond 32 bits, so the result is held at the limit. The
  // lower limit is -2147483647 and not the lowest int32_t, which keeps the range the same on both
  // sides of zero.
  EXPECT_EQ(length_from_units(1e9, LENGTH_UNIT_INCH), 2147483647);
  EXPECT_EQ(length_from_units(-1e9, LENGTH_UNIT_INCH), -2147483647);
  // Both names are six characters wide, so a label keeps its width when the unit changes.
  EXPECT_STREQ(length_unit_of(LENGTH_UNIT_INCH).name, "(inch)");
  EXPECT_STREQ(length_unit_of(LENGTH_UNIT_MM).name, " (mm) ");
  EXPECT_EQ(length_unit_switched(LENGTH_UNIT_INCH), LENGTH_UNIT_MM);
  EXPECT_EQ(length_unit_switched(LENGTH_UNIT_MM), LENGTH_UNIT_INCH);
  // Switching goes to and fro between inch and mm. From mil it leads to inch, and further
  // switching does not come back to mil.
  EXPECT_EQ(length_unit_switched(LENGTH_UNIT_MIL), LENGTH_UNIT_INCH);
}

}  // namespace
