// The HPGL reader on small programs: the records each one stores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/round.h"
#include "readers/hpgl_settings.h"
#include "tests/readers/hpgl_fixture.h"

namespace {

// A trace of pen position `ap` between two points in plotter units, as the
// dump shows it (nanometres at 25 um per unit).
std::string T(int ap, double x1, double y1, double x2, double y2) {
  // A coordinate of 100 units prints as 2500000, so T(0, 0, 0, 100, 0) gives "L1 trace 00 0 0 0
  // 2500000 0". The comparison is made on text, so spacing and field order must match the dump
  // exactly.
  char line[160];
  std::snprintf(line, sizeof line, "L1 trace 00 %d %d %d %d %d", ap, round_to_long(x1 * 25000),
                round_to_long(y1 * 25000), round_to_long(x2 * 25000), round_to_long(y2 * 25000));
  return line;
}

// The arc counterpart of T: centre, start and end in plotter units, then the direction word. A(0,
// 50, 50, 60, 50, 60, 50, false) gives "L1 arc 00 0 1250000 1250000 1500000 1250000 1500000
// 1250000 ccw"; start and end being equal there stands for a full circle. Pen positions count from
// 0, so what SP1 draws is expected with ap 0.
std::string A(int ap, double cx, double cy, double sx, double sy, double ex, double ey, bool cw) {
  char line[200];
  std::snprintf(line, sizeof line, "L1 arc 00 %d %d %d %d %d %d %d %s", ap,
                round_to_long(cx * 25000), round_to_long(cy * 25000), round_to_long(sx * 25000),
                round_to_long(sy * 25000), round_to_long(ex * 25000), round_to_long(ey * 25000),
                cw ? "cw" : "ccw");
  return line;
}

// One row of a table for run_table: a label for failure output, the HPGL text, and the dump lines
// expected in order. An empty record list means that the program must store nothing.
struct program_case {
  const char* name;
  std::string program;
  std::vector<std::string> records;
};

class HpglRecords : public HpglTest {
 protected:
  // Runs each row as if it were a test of its own: fresh fixture, the caller's settings, eight
  // pens. Besides the records it demands a return of 1 and an empty message list, so a program
  // that is meant to draw a complaint does not belong in these tables.
  void run_table(const std::vector<program_case>& cases) {
    // Copied before the loop because the fixture is rebuilt for each row. A test can therefore
    // change hpgl_settings once, ahead of run_table, and have the change hold for all its rows.
    hpgl_settings_record settings = hpgl_settings;
    for (const program_case& c : cases) {
      SCOPED_TRACE(c.name);
      // gtest has already called SetUp for this test and will call TearDown after it. Taking down
      // first and setting up again keeps those calls paired, and no layer data of the previous row
      // reaches this one.
      TearDown();
      SetUp();
      hpgl_settings = settings;
      install_pens(8);
      message_capture capture;
      // EXPECT rather than ASSERT, so a failing row is reported under its label and the remaining
      // rows still run.
      EXPECT_EQ(read_hpgl(c.program), 1);
      EXPECT_EQ(records(), c.records);
      EXPECT_EQ(texts(capture), std::vector<std::string>{});
    }
  }
};

// IP0,0,600,800 makes the P1-P2 diagonal 1000 units: the standard pattern
// is then 40 units long.
const char* const P1P2 = "IP0,0,600,800;";

// A dot is expected as a trace whose two ends are equal. It appears when the pen is lowered and
// raised without a move; if a move follows the lowering, as in "DF;PD;PR10,0;", only the line is
// stored. The pen number is taken when drawing, so SP3 in mid-line changes ap from 1 to 2 while
// the pen stays down.
TEST_F(HpglRecords, MovesAndPens) {
  run_table({
      {"one line", "IN;SP1;PA0,0;PD100,0;", {T(0, 0, 0, 100, 0)}},
      {"absolute point list", "PU0,0;PD10,0,10,10,0,10,0,0;PU;",
       {T(0, 0, 0, 10, 0), T(0, 10, 0, 10, 10), T(0, 10, 10, 0, 10), T(0, 0, 10, 0, 0)}},
      {"relative", "PA10,10;PR;PD10,0,0,10;", {T(0, 10, 10, 20, 10), T(0, 20, 10, 20, 20)}},
      {"PR then PA", "PR20,0;PD5,5;PA0,0;", {T(0, 20, 0, 25, 5), T(0, 25, 5, 0, 0)}},
      {"pen up moves store nothing", "PU10,10,20,20;PA30,30;", {}},
      {"a sign starts a second number", "PA10-5;PD0,0;", {T(0, 10, -5, 0, 0)}},
      {"separators between letters", "P A1\n0,0 ;P\nD 20,0;", {T(0, 10, 0, 20, 0)}},
      {"decimal coordinates", "PA0.5,.25;PD10.5,0.25;", {T(0, 0.5, 0.25, 10.5, 0.25)}},
      {"lowered and raised in place: a dot", "PA10,10;PD;PU;", {T(0, 10, 10, 10, 10)}},
      {"lowered at the point itself: a dot", "PU5,5;PD5,5;PU;", {T(0, 5, 5, 5, 5)}},
      {"pens; SP0 lifts the pen", "SP2;PA0,0;PD10,0;SP3;PD20,0;SP0;PA30,0;SP1;PD40,0;",
       {T(1, 0, 0, 10, 0), T(2, 10, 0, 20, 0), T(0, 30, 0, 40, 0)}},
      {"SP without a number", "SP3;SP;PD10,0;", {T(2, 0, 0, 10, 0)}},
      {"IN lifts the pen and goes home", "PA10,10;PD20,10;IN;PD5,0;",
       {T(0, 10, 10, 20, 10), T(0, 0, 0, 5, 0)}},
      {"DF selects pen 1 and goes home", "SP4;PD10,0;DF;PD;PR10,0;",
       {T(3, 0, 0, 10, 0), T(0, 0, 0, 10, 0)}},
      {"ctrl-Z and ESC sequences", "\x1a\x1b.I81;;17:\x1b.N;19:\x1b.(PD10,0;\x1b.Y",
       {T(0, 0, 0, 10, 0)}},
      {"ESC . R is IN", "PD10,0;\x1b.RPD0,5;", {T(0, 0, 0, 10, 0), T(0, 0, 0, 0, 5)}},
      {"ignored commands", "AF;IM233;VS10,1;PD10,0;", {T(0, 0, 0, 10, 0)}},
  });
}

// A user coordinate u lands at P1 + (u - min) * (P2 - P1) / (max - min) on each axis. With P1 at
// 100, P2 at 1100 and SC0,10, the value 5 gives 100 + 5 * 100 = 600. A reversed range such as
// SC10,0 mirrors the axis by the same formula. RO90 then turns (x, y) into (-y, x), so (100, 50)
// is stored as (-50, 100).
TEST_F(HpglRecords, ScalingAndPlotWindow) {
  run_table({
      {"user scale", "IP0,0,1000,1000;SC0,100,0,100;PA0,0;PD100,100;",
       {T(0, 0, 0, 1000, 1000)}},
      {"user scale with offsets", "IP100,100,1100,1100;SC0,10,0,10;PA5,5;PD10,10;",
       {T(0, 600, 600, 1100, 1100)}},
      {"unequal scales", "IP0,0,1000,500;SC0,10,0,10;PA0,0;PD10,10;", {T(0, 0, 0, 1000, 500)}},
      {"mirrored scale", "IP0,0,1000,1000;SC10,0,0,10;PA0,0;PD10,10;",
       {T(0, 1000, 0, 0, 1000)}},
      {"IP with two numbers shifts the window",
       "IP0,0,1000,1000;IP500,500;SC0,1,0,1;PA0,0;PD1,1;", {T(0, 500, 500, 1500, 1500)}},
      {"IP after SC recomputes the scale", "IP0,0,100,100;SC0,10,0,10;IP0,0,200,200;PA0,0;PD10,0;",
       {T(0, 0, 0, 200, 0)}},
      {"SC without numbers", "IP0,0,100,100;SC0,10,0,10;SC;PA0,0;PD10,0;", {T(0, 0, 0, 10, 0)}},
      {"equal corners are pulled apart", "IP0,0,0,0;SC0,1,0,1;PA0,0;PD1,1;", {T(0, 0, 0, 1, 1)}},
      {"the scale applies to relative moves", "IP0,0,100,100;SC0,10,0,10;PR;PD1,1,1,0;",
       {T(0, 0, 0, 10, 10), T(0, 10, 10, 20, 10)}},
      {"the pen stays where it stood when the scale changes",
       "PA10,10;IP0,0,100,100;SC0,10,0,10;PD2,2;", {T(0, 10, 10, 20, 20)}},
      {"rotation", "RO90;PA0,0;PD100,0;PD100,50;", {T(0, 0, 0, 0, 100), T(0, 0, 100, -50, 100)}},
      {"rotation off", "RO90;RO;PA0,0;PD10,0;", {T(0, 0, 0, 10, 0)}},
  });
}

// Lines are cut at the window but the pen still travels to the commanded point, which is why
// "switched off" resumes at 300. For the diagonal cut, the line from (-50, 0) to (150, 200) is y =
// x + 50: it enters at (0, 50) and leaves at (50, 100). The line past the corner is y = x + 110,
// already above 100 at x = 0, so nothing remains.
TEST_F(HpglRecords, InputWindow) {
  run_table({
      {"cut at the far edge", "IW0,0,100,100;PA50,50;PD150,50;", {T(0, 50, 50, 100, 50)}},
      {"cut at the near edge", "IW0,0,100,100;PA-50,50;PD50,50;", {T(0, 0, 50, 50, 50)}},
      {"cut at both edges", "IW0,0,100,100;PA-50,50;PD150,50;", {T(0, 0, 50, 100, 50)}},
      {"diagonal past a corner", "IW0,0,100,100;PA-50,60;PD60,170;", {}},
      {"diagonal cut", "IW0,0,100,100;PA-50,0;PD150,200;", {T(0, 0, 50, 50, 100)}},
      {"wholly outside", "IW0,0,100,100;PA200,200;PD300,300;", {}},
      {"out and back in", "IW0,0,100,100;PA50,50;PD150,50,150,80,50,80;",
       {T(0, 50, 50, 100, 50), T(0, 100, 80, 50, 80)}},
      {"corners in any order", "IW100,100,0,0;PA50,50;PD150,50;", {T(0, 50, 50, 100, 50)}},
      {"in user units", "IP0,0,1000,1000;SC0,10,0,10;IW0,0,5,5;PA0,0;PD10,0;",
       {T(0, 0, 0, 500, 0)}},
      {"switched off", "IW0,0,100,100;PA200,0;PD300,0;IW;PD400,0;", {T(0, 300, 0, 400, 0)}},
      {"no dot outside the window", "IW0,0,100,100;PA200,200;PD;PU;", {}},
      {"a dot inside the window", "IW0,0,100,100;PA20,20;PD;PU;", {T(0, 20, 20, 20, 20)}},
      {"the window turns with the data", "RO90;IW0,0,100,100;PA50,50;PD150,50;",
       {T(0, -50, 50, -50, 100)}},
  });
}

// The pattern length is a percentage of the P1-P2 diagonal: 4 percent of 1000 gives the standard
// 40 units, and LT2,10 gives 100 with a dash of 50. Positive types carry the phase along the path:
// after 30 units round a corner, 10 units of gap are left, so the next dash starts at (30, 10).
// Negative types fit whole patterns to each segment: 100 units hold 2.5 patterns, which become 3
// of 33.3, with half a dash of 8.33 at either end.
TEST_F(HpglRecords, LineTypes) {
  // Put in front of each program, since the percentages need a known diagonal; the expected
  // lengths are wrong with any other P1 and P2.
  std::string w = P1P2;
  run_table({
      {"LT2: half dashes", w + "LT2;PA0,0;PD80,0;",
       {T(0, 0, 0, 20, 0), T(0, 40, 0, 60, 0)}},
      {"LT1: a dot per pattern", w + "LT1;PA0,0;PD80,0;",
       {T(0, 0, 0, 0, 0), T(0, 40, 0, 40, 0), T(0, 80, 0, 80, 0)}},
      {"LT3", w + "LT3;PA0,0;PD40,0;", {T(0, 0, 0, 28, 0)}},
      {"LT4", w + "LT4;PA0,0;PD40,0;", {T(0, 0, 0, 32, 0), T(0, 32, 0, 32, 0)}},
      {"LT5", w + "LT5;PA0,0;PD40,0;", {T(0, 0, 0, 28, 0), T(0, 32, 0, 36, 0)}},
      {"LT6", w + "LT6;PA0,0;PD40,0;",
       {T(0, 0, 0, 20, 0), T(0, 24, 0, 28, 0), T(0, 32, 0, 36, 0)}},
      {"the phase carries round a corner", w + "LT2;PA0,0;PD30,0,30,30;",
       {T(0, 0, 0, 20, 0), T(0, 30, 10, 30, 30)}},
      {"a dash continues round a corner", w + "LT2;PA0,0;PD10,0,10,10;",
       {T(0, 0, 0, 10, 0), T(0, 10, 0, 10, 10)}},
      {"pen up starts the pattern again", w + "LT2;PA0,0;PD10,0;PU0,10;PD30,10;",
       {T(0, 0, 0, 10, 0), T(0, 0, 10, 20, 10)}},
      {"pattern length", w + "LT2,10;PA0,0;PD100,0;", {T(0, 0, 0, 50, 0)}},
      {"length 0 keeps the length", w + "LT2,10;LT2,0;PA0,0;PD100,0;",
       {T(0, 0, 0, 50, 0)}},
      {"no length: the standard one", w + "LT2,10;LT2;PA0,0;PD80,0;",
       {T(0, 0, 0, 20, 0), T(0, 40, 0, 60, 0)}},
      {"LT alone: solid", w + "LT2;LT;PA0,0;PD80,0;", {T(0, 0, 0, 80, 0)}},
      {"type 7 and above keep the type", w + "LT2;LT9;PA0,0;PD40,0;",
       {T(0, 0, 0, 20, 0)}},
      {"LT0 stores nothing but moves", w + "LT0;PA0,0;PD50,0;LT;PD60,0;",
       {T(0, 50, 0, 60, 0)}},
      {"adaptive -2: whole patterns, a dash at each end", w + "LT-2;PA0,0;PD100,0;",
       {T(0, 0, 0, 100.0 / 12, 0), T(0, 25, 0, 125.0 / 3, 0), T(0, 175.0 / 3, 0, 75, 0),
        T(0, 275.0 / 3, 0, 100, 0)}},
      {"adaptive -2 fits each segment", w + "LT-2;PA0,0;PD40,0,40,40;",
       {T(0, 0, 0, 10, 0), T(0, 30, 0, 40, 0), T(0, 40, 0, 40, 10), T(0, 40, 30, 40, 40)}},
      {"adaptive -1: dots at both ends, none twice", w + "LT-1;PA0,0;PD40,0,80,0;",
       {T(0, 0, 0, 0, 0), T(0, 40, 0, 40, 0), T(0, 80, 0, 80, 0)}},
      {"adaptive on a segment of no length: a dot", w + "LT-3;PA10,10;PD;PU;",
       {T(0, 10, 10, 10, 10)}},
      {"a dot after a pen up starts the pattern", w + "LT2;PA0,0;PD30,0;PU;PD;PU;",
       {T(0, 0, 0, 20, 0), T(0, 30, 0, 30, 0)}},
      {"absurdly fine pattern: solid", w + "LT2,0.000001;PA0,0;PD100,0;",
       {T(0, 0, 0, 100, 0)}},
      {"line type with the window", w + "IW0,0,30,100;LT2;PA0,0;PD80,0;",
       {T(0, 0, 0, 20, 0)}},
  });
}

// The start angle follows from the pen's place relative to the centre: from (0, 0) about (100, 0)
// it is 180 degrees, so a sweep of -90 ends at 90 degrees, the point (100, 100). CI starts and
// ends at angle 0, to the right of its centre before rotation. The tiny arc must become a trace
// because its ends round to the same point, and an arc with equal ends would read as a full
// circle.
TEST_F(HpglRecords, ArcsAndCircles) {
  // Asks for true arcs; ChordCounts leaves this setting alone and gets chords for similar
  // programs. run_table carries it into each row.
  hpgl_settings.hpgl_ignore_chord = 1;
  run_table({
      {"true arc clockwise", "PA0,0;PD;AA100,0,-90;", {A(0, 100, 0, 0, 0, 100, 100, true)}},
      {"true arc anticlockwise", "PA0,0;PD;AA100,0,90;", {A(0, 100, 0, 0, 0, 100, -100, false)}},
      {"sweep 450 is 90", "PA0,0;PD;AA100,0,450;", {A(0, 100, 0, 0, 0, 100, -100, false)}},
      {"sweep -720 is a full turn", "PA0,0;PD;AA100,0,-720;", {A(0, 100, 0, 0, 0, 0, 0, true)}},
      {"relative centre", "PA10,0;PD;AR-10,0,90;PD0,20;",
       {A(0, 0, 0, 10, 0, 0, 10, false), T(0, 0, 10, 0, 20)}},
      {"the arc ends where the next line starts", "PA0,0;PD;AA0,10,180;PD0,30;",
       {A(0, 0, 10, 0, 0, 0, 20, false), T(0, 0, 20, 0, 30)}},
      {"pen up: only the move", "PA100,0;AA0,0,90;PD0,50;", {T(0, 0, 100, 0, 50)}},
      {"radius 0: nothing", "PA0,0;PD;AA0,0,90;PD10,0;", {T(0, 0, 0, 10, 0)}},
      {"circle", "PA50,50;CI10;", {A(0, 50, 50, 60, 50, 60, 50, false)}},
      {"circle with the pen down goes back to the centre", "PA50,50;PD;CI10;PD60,60;",
       {T(0, 50, 50, 50, 50), A(0, 50, 50, 60, 50, 60, 50, false), T(0, 50, 50, 60, 60)}},
      {"circle under a user scale", "IP0,0,100,100;SC0,10,0,10;PA5,5;CI1;",
       {A(0, 50, 50, 60, 50, 60, 50, false)}},
      {"circle turned by RO 90", "RO90;PA50,0;CI10;", {A(0, 0, 50, 0, 60, 0, 60, false)}},
      {"a short arc that meets itself is a trace", "PA0,0;PD;AA0.0000001,0,1;",
       {T(0, 0, 0, 0, 0)}},
  });
}

TEST_F(HpglRecords, ArcsAsChords) {
  // The true-arc setting meets each reason for chords in turn.
  hpgl_settings.hpgl_ignore_chord = 1;
  std::string w = P1P2;
  // A dash pattern needs the arc in pieces, unequal scales (1 in x, 0.5 in y) turn the circle into
  // an ellipse, and the window cuts the arc at y = 50 while it climbs to 100. The second program's
  // own IP replaces the one in w.
  for (const char* program : {"LT2;PA0,0;PD;AA100,0,-90;",
                              "IP0,0,100,50;SC0,100,0,100;PA0,0;PD;AA100,0,-90;",
                              "IW0,0,150,50;PA0,0;PD;AA100,0,-90;"}) {
    SCOPED_TRACE(program);
    TearDown();
    SetUp();
    // Set again after SetUp, since this loop does not go through run_table, which would restore
    // it.
    hpgl_settings.hpgl_ignore_chord = 1;
    install_pens(1);
    read_hpgl(w + program);
    std::vector<std::string> r = records();
    // Without this check a program that stored nothing would pass, the loop below having no line
    // to look at.
    ASSERT_FALSE(r.empty());
    for (const std::string& line : r) EXPECT_EQ(line.find(" arc "), std::string::npos) << line;
  }
}

// Chords: the chord points of an arc are on the circle, their number follows
// the tolerance, and the last one is the exact end.
TEST_F(HpglRecords, ChordCounts) {
  // The step is an angle by default and a deviation from the circle after CT1; the count is the
  // sweep divided by the step, rounded up. A sweep of 92 at 5 degrees is 18.4, so 19 chords. A
  // deviation of 1 at radius 100 allows 2 * acos(0.99), about 16.2 degrees, so 90 degrees take 6.
  // The extreme rows show the limits: 90 chords of 1 degree and 900 of 0.1 degree.
  struct chord_case {
    const char* program;
    // Compared with the number of all records, so the row without a sweep counts its dot and the
    // line after it.
    size_t chords;
    double ex, ey;  // end of the last chord, plotter units
  } cases[] = {
      {"PA0,0;PD;AA100,0,-90;", 18, 100, 100},           // 5 degrees
      {"PA0,0;PD;AA100,0,-90,10;", 9, 100, 100},         // 10 degrees
      {"PA0,0;PD;AA100,0,92;", 19, 100 + 100 * std::cos(272 * 3.14159265358979 / 180),
       100 * std::sin(272 * 3.14159265358979 / 180)},
      {"PA0,0;PD;AA100,0,-90,0;", 18, 100, 100},         // zero: the tolerance before
      {"CT1;PA0,0;PD;AA100,0,90,1;", 6, 100, -100},      // deviation of 1 unit
      {"CT1;PA0,0;PD;AA100,0,90,200;", 90, 100, -100},   // tolerance above the radius
      {"CT1;PA0,0;PD;AA100,0,90;", 18, 100, -100},       // no tolerance: 5 degrees
      {"PA0,0;PD;AA100,0,90,0.00001;", 900, 100, -100},  // finer than the finest step
      {"PA50,50;CI10;", 72, 60, 50},
      {"PA50,50;CI10,30;", 12, 60, 50},
      {"PU0,0;PD;AA100,0,0;PD10,0;", 2, 10, 0},          // no sweep: a dot
  };
  for (const chord_case& c : cases) {
    SCOPED_TRACE(c.program);
    TearDown();
    SetUp();
    install_pens(1);
    message_capture capture;
    read_hpgl(c.program);
    std::vector<std::string> r = records();
    // Must be an ASSERT: r.back() below is undefined on an empty vector, and none of the expected
    // counts is 0.
    ASSERT_EQ(r.size(), c.chords);
    int ap, x1, y1, x2, y2;
    // Five converted numbers also prove that the last record is a trace, since an arc line does
    // not match the format.
    ASSERT_EQ(std::sscanf(r.back().c_str(), "L1 trace 00 %d %d %d %d %d", &ap, &x1, &y1, &x2, &y2),
              5);
    // One nanometre of slack covers the rounding of the expected end, which some rows compute with
    // cos and sin.
    EXPECT_NEAR(x2, c.ex * 25000, 1);
    EXPECT_NEAR(y2, c.ey * 25000, 1);
  }
}

// The adjusted length is 2500000 / 1.016 = 2460630 for 100 units. The record is written out
// because T multiplies by 25000 and would expect the unadjusted value.
TEST_F(HpglRecords, UnitsAdjust) {
  hpgl_settings.hpgl_units_adjust = 1;
  install_pens(1);
  EXPECT_EQ(read_hpgl("IN;SP1;PA0,0;PD100,0;"), 1);
  EXPECT_EQ(records(), std::vector<std::string>{"L1 trace 00 0 0 0 2460630 0"});
}

// The unit square drawn under SC0,1,0,1 exposes both corners in a single trace: its start is P1
// and its end is P2. The fourth row moves the corners first and shows that IP without numbers
// brings back those of the plotter row. In the last row P2 (10603, 7721) turns into (-7721, 10603)
// and comes first, which shows the exchange.
TEST_F(HpglRecords, PlotterRowGivesP1AndP2) {
  struct row_case {
    int row;
    const char* program;
    std::vector<std::string> records;
  } cases[] = {
      // SC0,1,0,1 maps (0,0) to P1 and (1,1) to P2.
      {0, "SC0,1,0,1;PA0,0;PD1,1;", {T(0, 160, 447, 10210, 7682)}},
      {8, "SC0,1,0,1;PA0,0;PD1,1;", {T(0, 603, 521, 10603, 7721)}},
      {87, "SC0,1,0,1;PA0,0;PD1,1;", {T(0, -7396, -4348, 7396, 4348)}},
      {8, "IP0,0,10,10;IP;SC0,1,0,1;PA0,0;PD1,1;", {T(0, 603, 521, 10603, 7721)}},
      // IP with RO 90 in force exchanges the corners (the records turn too).
      {8, "RO90;IP;SC0,1,0,1;PA0,0;PD1,1;", {T(0, -7721, 10603, -521, 603)}},
  };
  for (const row_case& c : cases) {
    SCOPED_TRACE(c.program);
    TearDown();
    SetUp();
    install_pens(1);
    // Chosen after SetUp and before reading, because the programs without an IP take P1 and P2
    // from this row.
    hpgl_settings.hpgl_plotter_row = static_cast<uint8_t>(c.row);
    read_hpgl(c.program);
    EXPECT_EQ(records(), c.records);
  }
}

}  // namespace
