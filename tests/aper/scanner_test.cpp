// Tests of the DEDU scanner: tokens, units, the scan position, the end mark, high bytes and token
// lengths.
#include "aper/scanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "aper/report.h"
#include "tests/aper/aper_test_util.h"
#include "tests/support/message_capture.h"
#include "core/messages.h"

namespace {

struct token {
  int code;
  double value;
  bool operator==(const token& o) const {
    return code == o.code && (code != ARGMNT || value == o.value);
  }
};

std::ostream& operator<<(std::ostream& out, const token& t) {
  out << t.code;
  if (t.code == ARGMNT) out << "(" << t.value << ")";
  return out;
}

token A(double v) { return {ARGMNT, v}; }
token T(int code) { return {code, 0}; }

std::vector<token> scan(const std::string& text) {
  aper_report_reset();
  aper_scan_start(text.data(), static_cast<int>(text.size()));
  std::vector<token> out;
  for (int guard = 0; guard < 200; ++guard) {
    int code = aper_next_token();
    if (code == 0) break;
    out.push_back({code, token_value()});
  }
  return out;
}

struct scan_case {
  const char* text;
  std::vector<token> tokens;
  std::vector<std::string> messages;
};

TEST(Scanner, TokensOfTheLanguage) {
  const scan_case cases[] = {
      {"INCH,MX,MY,RT90:", {T(APER_INCH), T(MIRROR_X), T(MIRROR_Y), T(ROTATE), A(90)}, {}},
      {"INCH MX MY RT 90", {T(APER_INCH), T(MIRROR_X), T(MIRROR_Y), T(ROTATE), A(90)}, {}},
      {"INCHMXMYRT90", {T(APER_INCH), T(MIRROR_X), T(MIRROR_Y), T(ROTATE), A(90)}, {}},
      {"MIL*10", {T(APER_MIL), T(TIMES), A(10)}, {}},
      {"MILX10", {T(APER_MIL), T(TIMES), A(10)}, {}},
      {"MIL X 10", {T(APER_MIL), T(TIMES), A(10)}, {}},
      {"MM MICRON", {T(APER_MM), T(APER_MICRON)}, {}},
      {"PT LT AA AR RA RR CI PA PR PU PD",
       {T(LINEWEIGHT), T(LINETYPE), T(ARC), T(REL_ARC), T(RECTANGLE), T(REL_RECTANGLE), T(ROUND),
        T(PLOT_ABS), T(PLOT_REL), T(MOVE), T(DRAW)},
       {}},
      {"OCT OCTA OCTAG OCTAGO OCTAGON", std::vector<token>(5, T(OCTAGON)), {}},
      {"TH THE THER THERM THERMA THERMAL", std::vector<token>(6, T(THERMAL)), {}},
      {"AN ANN ANNU ANNUL ANNULU ANNULUS", std::vector<token>(6, T(ANNULUS)), {}},
      {"MO MOI MOIR MOIRE", std::vector<token>(4, T(MOIRE)), {}},
      {"OV OVA OVAL QU QUA QUAD", {T(OVAL), T(OVAL), T(OVAL), T(QUAD), T(QUAD), T(QUAD)}, {}},
      {"DQ DQU DQUA DQUAD", std::vector<token>(4, T(DQUAD)), {}},
      {"CH CR CRO CROS CROSS CROSSH CROSSHA CROSSHAI CROSSHAIR",
       std::vector<token>(9, T(CROSSHAIR)),
       {}},
      {"CI", {T(ROUND)}, {}},
      // Signs bind to the digits that follow; no exponent.
      {"1-2", {A(1), A(-2)}, {}},
      {"-.5 +3 3. .25 12.50", {A(-0.5), A(3), A(3), A(0.25), A(12.5)}, {}},
      {"40000 123456789", {A(40000), A(123456789)}, {}},
      {"1.2.3", {A(1.2), A(0.3)}, {}},
      {"\t(1)\n;2:", {A(1), A(2)}, {}},
      {"", {}, {}},
      {"   ", {}, {}},
      // Longest match with fall-back.
      {"MM OCTAGONAL", {T(APER_MM), T(OCTAGON)}, {"\nunexpected character 'A'"}},
      {"MM CROSSHAIRS", {T(APER_MM), T(CROSSHAIR)}, {"\nunexpected character 'S'"}},
      {"MM ARC", {T(APER_MM), T(REL_ARC)}, {"\nunexpected character 'C'"}},
      {"MM INC", {T(APER_MM)}, {"\nunexpected character 'I'"}},
      {"MM OC", {T(APER_MM)}, {"\nunexpected character 'O'"}},
      {"MM 1E5", {T(APER_MM), A(1)}, {"\nunexpected character 'E'"}},
      {"MM +", {T(APER_MM)}, {"\nunexpected character '+'"}},
      {"MM .", {T(APER_MM)}, {"\nunexpected character '.'"}},
      {"MM \r", {T(APER_MM)}, {"\nunexpected character '\r'"}},
      // Case-sensitive keywords; the note while no unit has been seen.
      {"inch", {}, {std::string("\nunexpected character 'i'") + DEDU_NO_UNITS}},
      {"PA $", {T(PLOT_ABS)}, {std::string("\nunexpected character '$'") + DEDU_NO_UNITS}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    message_capture capture;
    EXPECT_EQ(scan(c.text), c.tokens);
    EXPECT_EQ(capture.texts(), c.messages);
  }
}

TEST(Scanner, UnitsDeclaredOnlyByUnitKeywords) {
  scan("PA 1,1 MX");
  EXPECT_FALSE(units_declared());
  scan("PA 1,1 MICRON");
  EXPECT_TRUE(units_declared());
  EXPECT_EQ(token_value(), APER_MICRON);  // a unit keyword's value is its code
}

struct position_case {
  const char* text;
  int tokens;    // tokens to read
  int position;  // scan_position afterwards
};

TEST(Scanner, ScanPositionIsTheLastCharacterRead) {
  const position_case cases[] = {
      {"MM PA 1", 0, -1},
      {"MM PA 1", 1, 2},   // read the blank that ends MM
      {"MM PA 1", 2, 5},   // the blank after PA
      {"MM PA 1", 3, 6},   // the end mark does not advance
      {"MM PA 1", 4, 6},   // and every later read is the end again
      {"PA", 1, 1},        // keyword ending the text
      {"MM PA 1,2 $;", 5, 10},  // the unexpected character itself
      {"MM PA 1,2 $", 5, 9},    // one before it when it ends the text
      {"$", 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    message_capture capture;
    aper_report_reset();
    aper_scan_start(c.text, static_cast<int>(std::strlen(c.text)));
    for (int i = 0; i < c.tokens; ++i) aper_next_token();
    EXPECT_EQ(scan_position(), c.position);
  }
}

TEST(Scanner, EndMarkByteEndsTheText) {
  EXPECT_EQ(scan("MM 1\xff 2"), (std::vector<token>{T(APER_MM), A(1)}));
}

TEST(Scanner, HighBytesGoToStandardOutputUnchanged) {
  message_capture capture;
  testing::internal::CaptureStdout();
  auto tokens = scan("MM\x80PA\xfe" "1\xe9");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(tokens, (std::vector<token>{T(APER_MM), T(PLOT_ABS), A(1)}));
  EXPECT_EQ(out, "\x80\xfe\xe9");
  EXPECT_TRUE(capture.texts().empty());
}

TEST(Scanner, TokensUpToTheLimitAreAccepted) {
  message_capture capture;
  EXPECT_EQ(scan("MM" + std::string(99, ' ') + "PA"), (std::vector<token>{T(APER_MM), T(PLOT_ABS)}));
  std::string digits(99, '7');
  auto tokens = scan(digits + ";");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_DOUBLE_EQ(tokens[0].value, 7.777777777777778e98);
  EXPECT_EQ(scan("-" + std::string(98, '1')).size(), 1u);
}

// A token that reaches 100 characters is a compile error at its first
// character; the scan ends there and the program goes on.
TEST(Scanner, LongerTokensStopTheScanAtTheToken) {
  struct overflow_case {
    std::string text;
    std::vector<token> tokens;  // before the overflow
    int position;               // scan_position afterwards: the token's start
  };
  const overflow_case cases[] = {
      {"MM" + std::string(100, ' ') + "PA", {T(APER_MM)}, 2},
      {"MM" + std::string(100, ' '), {T(APER_MM)}, 2},
      {std::string(100, '1'), {}, 0},
      {"-" + std::string(99, '2'), {}, 0},
      {"MM PA " + std::string(50, '3') + "." + std::string(49, '4'), {T(APER_MM), T(PLOT_ABS)}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    message_capture capture;
    EXPECT_EQ(scan(c.text), c.tokens);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"yylex: Token buffer overflow"});
    EXPECT_EQ(scan_position(), c.position);
    EXPECT_TRUE(scan_halted());
    // Nothing more is read, and nothing more is said.
    EXPECT_EQ(aper_next_token(), 0);
    aper_report("Syntax error");
    EXPECT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(aper_messages_shown(), 1);
  }
}

}  // namespace
