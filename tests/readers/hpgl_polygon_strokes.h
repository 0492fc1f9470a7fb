// Test helper for the HPGL drawing commands: the HPGL fixture reading a
// program into layer 1 and giving back the stored traces as strokes in
// plotter units; hp2xx's strokes of the same program for comparison.
#pragma once

#include <string>
#include <vector>

#include "tests/readers/hpgl_fixture.h"
#include "tests/support/oracle.h"

struct hpgl_stroke {
  double x1, y1, x2, y2;
};

class HpglDrawTest : public HpglTest {
 protected:
  void SetUp() override;
  // Reads `program` (pens 1-4) afresh into layer 1 and returns its traces;
  // `messages` (may be null) gets the reports without file name and line.
  std::vector<hpgl_stroke> strokes(const std::string& program,
                                   std::vector<std::string>* messages = nullptr);
};

// hp2xx's strokes of `program` at true size in plotter units; empty when it
// cannot be run (tests check for it with TARN_NEED_PROGRAM("hp2xx")). hp2xx moves the lower left corner of the picture to the
// origin, so the program should put something there first.
std::vector<hpgl_stroke> hp2xx_strokes(const std::string& program);
