// The HPGL token reader: separators, numbers, escape and polygon tokens,
// pushback and line counting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/hpgl_input.h"
#include "readers/hpgl_state.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"
#include "core/messages.h"

namespace {

// Tokens as text: characters as themselves, numbers as "#value", the
// special tokens by name.
std::string tokens_of(const std::string& input, int* lines = nullptr) {
  // Must outlive the reading below, as the file lies in this directory.
  temp_dir tmp;
  std::string path = tmp.write("T.PLT", input);
  hpgl_input_reset();
  hpgl_report_file("T.PLT");
  EXPECT_EQ(hpgl_open(path.c_str()), 1);
  std::string out;
  // The bound ends the loop even if the reader never returns a negative token; the comparison of
  // the texts then fails instead of the test hanging.
  for (int guard = 0; guard < 1000; ++guard) {
    int t = hpgl_next_token();
    if (t < 0) break;
    if (!out.empty()) out += ' ';
    if (t == HPGL_NUMBER) {
      char text[40];
      // Six significant digits are printed, so 2147483648 shows as 2.14748e+09 and a neighbouring
      // value such as 2147483647 would look the same.
      std::snprintf(text, sizeof text, "#%g", hpgl_number_value());
      out += text;
    } else if (t == HPGL_ESC_DOT) {
      out += "ESC.";
    } else if (t >= HPGL_PM0 && t <= HPGL_PM2) {
      // Relies on the three PM tokens having consecutive values. The special tokens are all tested
      // before the character branches, which would otherwise print them as characters.
      out += "PM" + std::to_string(t - HPGL_PM0);
    } else if (t < 32) {
      out += "^" + std::to_string(t);
    } else {
      out += static_cast<char>(t);
    }
  }
  // Taken before the reset, while the count still belongs to this file.
  if (lines) *lines = hpgl_line();
  hpgl_input_reset();
  return out;
}

TEST(HpglTokens, Table) {
  // Line ends inside a number are skipped, so "1\r\n2" is 12, while a blank splits "P M0" into
  // plain letters. A bad PM vanishes but the character after it is kept. The escape literal is
  // split before "A" because A would be read as another hex digit.
  struct token_case {
    std::string input;
    std::string tokens;
  } cases[] = {
      {"PA10,20;", "P A #10 #20"},
      {"PD10-5", "P D #10 #-5"},
      {"+3.5 .25 -.5 7.", "#3.5 #0.25 #-0.5 #7"},
      {"1\r\n2;3", "#12 #3"},
      {" \t,;!\n\rX", "X"},
      {"pd", "p d"},
      {"PM0PM1PM2", "PM0 PM1 PM2"},
      {"PMX", "X"},
      {"P M0", "P M #0"},
      {"\x1b.@;:\x1b" "A", "ESC. @ : ^27 A"},
      {"\x1a", "^26"},
      {"2147483648 -99999999999", "#2.14748e+09 #-2.14748e+09"},
      {"1.2.3", "#1.2"},
      {std::string(100, '9') + ",5", "#5"},
  };
  for (const token_case& c : cases) {
    SCOPED_TRACE(c.input);
    // Some rows make the reader report; the capture takes those messages, which are checked in the
    // next test.
    message_capture capture;
    EXPECT_EQ(tokens_of(c.input), c.tokens);
  }
}

TEST(HpglTokens, ReportsBadPmAndLongNumbers) {
  message_capture capture;
  tokens_of("PM7;\n" + std::string(95, '1') + ";");
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"T.PLT(1): Bad argument to PM",
                                                       "T.PLT(2): Number too long - skipped"}));
}

TEST(HpglTokens, LineFeedsBetweenTokensAreCounted) {
  int lines = 0;
  // Line feeds inside a number (here up to the ";") do not count.
  tokens_of("PA\n1\n0\n\n;\r\nPD", &lines);
  // Counting starts at 1; the feeds after "PA" and after ";" add two, and the three within the
  // number 10 add none.
  EXPECT_EQ(lines, 3);
}

TEST(HpglTokens, PushedBackEndStaysInForce) {
  temp_dir tmp;
  std::string path = tmp.write("T.PLT", "PA1");
  hpgl_input_reset();
  ASSERT_EQ(hpgl_open(path.c_str()), 1);
  EXPECT_EQ(hpgl_next_token(), 'P');
  hpgl_push_back('Q');
  EXPECT_EQ(hpgl_next_token(), 'Q');
  EXPECT_EQ(hpgl_next_token(), 'A');
  // The "1" is still unread here, yet both reads below must give the end: a pushed-back end is not
  // used up like the 'Q' above.
  hpgl_push_back(-1);
  EXPECT_EQ(hpgl_next_token(), -1);
  EXPECT_EQ(hpgl_next_token(), -1);
  hpgl_input_reset();
}

TEST(HpglTokens, StoppedReadingEndsTheTokens) {
  temp_dir tmp;
  std::string path = tmp.write("T.PLT", "PA1,2;PD3,4;");
  hpgl_input_reset();
  hpgl_report_file("T.PLT");
  ASSERT_EQ(hpgl_open(path.c_str()), 1);
  message_capture capture;
  EXPECT_EQ(hpgl_next_token(), 'P');
  hpgl_stop();
  EXPECT_EQ(hpgl_next_token(), -1);
  EXPECT_EQ(hpgl_next_token(), -1);
  // One message only, although the end was read twice.
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"T.PLT(1): Partial read"});
  hpgl_input_reset();
}

TEST(HpglTokens, RawCharactersAreNotTranslated) {
  temp_dir tmp;
  // The explicit length keeps the leading NUL, which would otherwise make the string empty.
  std::string bytes = std::string("\x00\xff\x1b\t", 4);
  std::string path = tmp.write("T.PLT", bytes);
  hpgl_input_reset();
  ASSERT_EQ(hpgl_open(path.c_str()), 1);
  EXPECT_EQ(hpgl_file_length(), 4);
  // Unsigned, so that 0xff compares as 255 and stays distinct from the -1 that marks the end.
  for (unsigned char b : bytes) EXPECT_EQ(hpgl_next_char(), b);
  EXPECT_EQ(hpgl_next_char(), -1);
  hpgl_input_reset();
}

TEST(HpglTokens, MissingFileIsNotOpened) {
  hpgl_input_reset();
  EXPECT_EQ(hpgl_open("NO/SUCH.PLT"), 0);
  // With no file open, reading gives the ordinary end value.
  EXPECT_EQ(hpgl_next_char(), -1);
}

}  // namespace
