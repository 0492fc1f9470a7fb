// Tests of the DEDU parser: acceptance and messages, the stack limit, command positions and the
// unit factor.
#include "aper/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/aper/aper_test_util.h"

namespace {

// Pieces are joined with no separator, so each must bring its own leading blank: "MM" + repeat("
// PT 1", 2) gives "MM PT 1 PT 1". A count of zero gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// One text with everything its compile must say and produce, in order. Validity has no field
// because the loop derives it from the two lists.
struct accept_case {
  std::string text;
  std::vector<std::string> messages;
  std::vector<std::string> records;
};

TEST(Parser, AcceptanceAndMessages) {
  const std::string syntax = "Syntax error";
  // Records finished before an error are kept: "MM PU 1,1 2" still yields its pair, while "MM PU
  // 1" stops inside one and yields nothing. Mirrors do not cancel, so MX MX turns x = 1 into
  // -1000000, just as one MX would.
  const accept_case cases[] = {
      {"MM", {}, {}},
      {"MM:", {}, {}},
      {"PA 1,1", {first(syntax) + DEDU_NO_UNITS}, {}},
      {"MX MM", {first(syntax) + DEDU_NO_UNITS}, {}},
      {"MM MX RT 90 MY PA 0,0", {}, {"02 0 0"}},
      {"MM MX MX PU 1,0", {}, {"02 -1000000 0"}},
      {"MM RT 90 RT 0 PU 1,0", {}, {"02 1000000 0"}},  // a later RT replaces an earlier one
      {"MM PA 0,0 MX", {first(syntax)}, {"02 0 0"}},
      {"MM MM", {first(syntax)}, {}},
      {"MM 5", {first(syntax)}, {}},
      {"MM RT", {first(syntax)}, {}},
      {"MM RT PA", {first(syntax)}, {}},
      {"MM*", {first(syntax)}, {}},
      {"MM PT", {first(syntax)}, {}},
      {"MM PU 1", {first(syntax)}, {}},
      {"MM PU 1,1 2", {first(syntax)}, {"02 1000000 1000000"}},
      {"MM RA 1", {first(syntax)}, {}},
      {"MM AA 1,0", {first(syntax)}, {}},
      {"MM OVAL 1", {first(syntax)}, {}},
      {"MM MOIRE 1,2", {first(syntax)}, {}},
      {"MM THERMAL 1", {first(syntax)}, {}},
      {"MM DQUAD 1", {first(syntax)}, {}},
      // The chord argument is read only when a number follows.
      {"MM PD AA 10,0,90 PU", {}, {"07 10000000 0 10000000 -10000000"}},
      {"MM PD AA 10,0,90,5 PU 0,0", {}, {"07 10000000 0 10000000 -10000000", "02 0 0"}},
      {"MM PD AA 10,0,90 5,0", {first(syntax)}, {"07 10000000 0 10000000 -10000000"}},
      {"MM PD CI 1,5", {}, {"05 1000000"}},
      // The unexpected character ends the token stream.
      {"MM PA 1,2 $;", {first("unexpected character '$'")}, {"02 1000000 2000000"}},
      {"MM PA 1,$", {first("unexpected character '$'"), later(syntax)}, {}},
      {"inch PA",
       {first("unexpected character 'i'") + DEDU_NO_UNITS, later(syntax) + DEDU_NO_UNITS},
       {}},
      // A command's action runs before the bad token after it is looked at.
      {"MM OCTAGON 0 MX", {DEDU_ZERO_VALUE, later(syntax)}, {}},
      {"MM PT 1 X", {first(syntax)}, {"01 1000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    compile_result r = compile_text(c.text);
    EXPECT_EQ(r.messages, c.messages);
    EXPECT_EQ(r.records, c.records);
    // Silence is not enough: "MM" gives no message but draws nothing, so it is not valid. "MM PU
    // 1,1 2" draws a pair but has a message, so it is not valid either.
    EXPECT_EQ(r.valid, c.messages.empty() && !c.records.empty());
  }
}

TEST(Parser, EighthThermalArgumentIsASyntaxErrorAfterTheShape) {
  compile_result r = compile_text("MM THERMAL 50,40,10,4,0,45,360,8");
  EXPECT_EQ(r.messages, std::vector<std::string>{first("Syntax error")});
  // Guards the comparison below, which two empty lists would also pass.
  EXPECT_FALSE(r.records.empty());
  EXPECT_EQ(r.records, compile_text("MM THERMAL 50,40,10,4,0,45,360").records);
}

struct limit_case {
  std::string name;
  std::string text;
  bool overflows;
};

TEST(Parser, StackLimitOf150Entries) {
  const std::string pair = " 1,1";
  // Most rows come in twos, one step apart, to pin the exact boundary. Earlier commands keep their
  // room on the stack: 48 pairs fit alone, but only 47 after a single PT 1. So a long flat text
  // can overflow without any nesting.
  const limit_case cases[] = {
      {"145 commands", "MM" + repeat(" PT 1", 145), false},
      {"146 commands", "MM" + repeat(" PT 1", 146), true},
      {"146 short commands", "MM" + repeat(" PU", 146), true},
      {"48 pairs", "MM PU" + repeat(pair, 48), false},
      {"49 pairs", "MM PU" + repeat(pair, 49), true},
      {"47 pairs after a command", "MM PT 1 PU" + repeat(pair, 47), false},
      {"48 pairs after a command", "MM PT 1 PU" + repeat(pair, 48), true},
      {"73 mirrors", "MM" + repeat(" MX", 73) + " PU 1,1", false},
      {"74 mirrors", "MM" + repeat(" MY", 74) + " PU 1,1", true},
      {"48 rotations", "MM" + repeat(" RT 1", 48) + " PU 1,1", false},
      {"49 rotations", "MM" + repeat(" RT 1", 49) + " PU 1,1", true},
      {"scaled unit, 73 mirrors", "MM*2" + repeat(" MX", 73) + " PU 1,1", false},
      // A seven-argument thermal takes nine entries while it is read.
      {"138 commands and a thermal", "MM" + repeat(" PT 1", 138) +
           " THERMAL 5,4,1,4,0,45,360", false},
      {"139 commands and a thermal", "MM" + repeat(" PT 1", 139) +
           " THERMAL 5,4,1,4,0,45,360", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    compile_result r = compile_text(c.text);
    if (c.overflows) {
      // The overflow must be the sole message, with no syntax error following it.
      EXPECT_EQ(r.messages, std::vector<std::string>{first("Parser stack overflow")});
      EXPECT_FALSE(r.valid);
    } else {
      EXPECT_TRUE(r.messages.empty()) << (r.messages.empty() ? "" : r.messages[0]);
      EXPECT_TRUE(r.valid);
    }
  }
}

TEST(Parser, CommandPositionIsTakenRightAfterTheKeyword) {
  // Every pair of a command shares its position: the character that ended
  // the keyword, or the last character of the text.
  compile_result r = compile_text("MM PA 1,1,2,2 PD 3,3;PT1");
  // Offsets count from 0: the blank after PA is 5 and serves both of its pairs, the blank after PD
  // is 16, and PT1 has no blank, so its digit at 23 is taken.
  EXPECT_EQ(r.positions, (std::vector<int>{5, 5, 16, 23}));
  compile_result at_end = compile_text("MM PD 1,1 CI");
  EXPECT_FALSE(at_end.valid);
}

TEST(Parser, PairsAreDrawnBeforeTheNextTokenIsRead) {
  compile_result r = compile_text("MM PD 1,1 $");
  EXPECT_EQ(r.records, std::vector<std::string>{"03 1000000 1000000"});
  // The bad character ends the tokens after a complete pair, so no syntax error follows. In "MM PA
  // 1,$" the end falls inside a pair and one does.
  EXPECT_EQ(r.messages, std::vector<std::string>{first("unexpected character '$'")});
  EXPECT_FALSE(r.valid);
}

TEST(Parser, UnitFactor) {
  EXPECT_EQ(compile_text("MM*2 PA 1,1").records,
            std::vector<std::string>{"02 2000000 2000000"});
  // X works like *: ten mils are 0.254 mm, and at 1000000 per mm that is 254000.
  EXPECT_EQ(compile_text("MIL X 10 PA 1,1").records, std::vector<std::string>{"02 254000 254000"});
  // A zero factor is accepted and flattens sizes and coordinates to 0, yet each command still
  // writes its record.
  EXPECT_EQ(compile_text("MM*0 PT 5 PD 1,1 CI 3").records,
            (std::vector<std::string>{"01 0", "03 0 0", "05 0"}));
  // Angles, counts and line ends are not scaled.
  EXPECT_EQ(compile_text("MICRON*1000 RT 90 LT 0.5 PU 1,0").records,
            (std::vector<std::string>{"09", "02 0 -1000000"}));
}

}  // namespace
