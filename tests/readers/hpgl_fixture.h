// Test helper for the HPGL reader: the readers' fixture with the HPGL state
// and settings cleared, a pen list in list A, and reading a program text.
#pragma once

#include <string>
#include <vector>

#include "tests/readers/reader_fixture.h"

class HpglTest : public ReaderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // List A with pens 1 ... n (Round, 0.1 mm).
  void install_pens(int n);
  // Reads `program` as the HPGL file of `layer` (0-based) with the settings
  // in force.
  int read_hpgl(const std::string& program, int layer = 0);
  // The stored records of layer 1 as dumped, traces and arcs only.
  std::vector<std::string> records() const { return dump(); }
};
