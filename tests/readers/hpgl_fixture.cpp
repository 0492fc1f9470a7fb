// The HPGL reader fixture: the readers' fixture with the HPGL state cleared, a pen list and program
// texts read.
#include "tests/readers/hpgl_fixture.h"

#include "data/aperture_records.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_reader.h"
#include "readers/hpgl_settings.h"
#include "readers/read_framework.h"

void HpglTest::SetUp() { ReaderTest::SetUp(); }

void HpglTest::TearDown() { ReaderTest::TearDown(); }

void HpglTest::install_pens(int n) {
  std::vector<list_row> rows;
  for (int p = 0; p < n; ++p) rows.push_back({10 + p, APT_ROUND, 100000});
  install_list(0, rows);
}

int HpglTest::read_hpgl(const std::string& program, int layer) {
  return read(program, plotter_definition{}, layer, FORMAT_HPGL);
}
