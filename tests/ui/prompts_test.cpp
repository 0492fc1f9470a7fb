// prompt_text and prompt_number driven by keys.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/ui/ui_fixture.h"
#include "ui/help_line.h"
#include "ui/prompts.h"
#include "ui/windows.h"

namespace {

using Prompts = UiTest;

// A result of 1 is Enter and -1 is Esc; text is what the buffer holds afterwards.
struct text_case {
  const char* name;
  const char* start;
  std::vector<int> keys;
  int result;
  const char* text;
};
// The cursor starts behind the offered text: two backspaces make "board" into "boa", and x gives
// "boax". Three moves left in "bard" put it after the b, where the o goes in. At five characters
// further ones are refused, but Enter still works. Esc leaves the buffer as it was, although an x
// was typed.
const text_case TEXTS[] = {
    {"typed", "", {'a', 'b', 'c', 13}, 1, "abc"},
    {"edited", "board", {8, 8, 'x', 13}, 1, "boax"},
    {"moved left", "bard", {-75, -75, -75, 'o', 13}, 1, "board"},
    {"Home inserts first", "ab", {-71, 'z', 13}, 1, "zab"},
    {"Del at the cursor", "abc", {-71, -83, 13}, 1, "bc"},
    {"too long", "", {'1', '2', '3', '4', '5', '6', '7', 13}, 1, "12345"},
    {"Esc keeps the buffer", "keep", {'x', 27}, -1, "keep"},
};

TEST_F(Prompts, Text) {
  for (const auto& c : TEXTS) {
    SCOPED_TRACE(c.name);
    // Five characters and the terminating zero.
    char buffer[6];
    std::snprintf(buffer, sizeof buffer, "%s", c.start);
    type(c.keys);
    EXPECT_EQ(prompt_text("File name:", buffer, 5), c.result);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(window_top(), -1);
  }
}

TEST_F(Prompts, TextWindowShowsThePrompt) {
  std::string prompt;
  when_waiting([&] { prompt = text_at(9, 0, 80); }, {13});
  char buffer[9] = "";
  EXPECT_EQ(prompt_text("Save as:", buffer, 8), 1);
  EXPECT_NE(prompt.find("Save as:"), std::string::npos);
}

// An initial of -1 starts with an empty field.
struct number_case {
  const char* name;
  long initial;
  std::vector<int> keys;
  long result;
};
// Typing goes on behind the initial number, so 12 and a 3 make 123. At a width of 3 the fourth
// digit is refused. Enter on an empty field gives 0, which keeps it apart from the -1 of Esc.
const number_case NUMBERS[] = {
    {"typed", -1, {'4', '2', 13}, 42},
    {"letters refused", -1, {'4', 'x', '2', 13}, 42},
    {"from the initial", 12, {'3', 13}, 123},
    {"width limit", -1, {'1', '2', '3', '4', 13}, 123},
    {"nothing typed", -1, {13}, 0},
    {"Esc", 7, {'1', 27}, -1},
};

TEST_F(Prompts, Number) {
  for (const auto& c : NUMBERS) {
    SCOPED_TRACE(c.name);
    ui_help_line_show("before");
    type(c.keys);
    EXPECT_EQ(prompt_number("Layer", nullptr, 3, c.initial), c.result);
    EXPECT_STREQ(ui_help_line_text(), "before");
  }
}

TEST_F(Prompts, NumberShowsItsHelp) {
  std::string help, title;
  // Read during the wait, since the prompt puts the earlier help line back when it ends.
  when_waiting([&] {
    help = text_at(1, 0, 80);
    title = text_at(12, 0, 80);
  }, {27});
  EXPECT_EQ(prompt_number("Copies", "How many {copies}", 2, -1), -1);
  EXPECT_EQ(help, "How many copies");
  EXPECT_NE(title.find("Copies"), std::string::npos);
}

}  // namespace
