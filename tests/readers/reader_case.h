// The reader-case runner shared by the Gerber, NC and Quest tests: a case is
// a small file with its format and definition and what reading it must
// store, report and ask; the runner reads it into layer 1 and compares.
#pragma once

#include <string>
#include <vector>

#include "data/plotter_definition.h"
#include "readers/read_framework.h"
#include "tests/readers/reader_fixture.h"

using lines = std::vector<std::string>;

// 1 nm per digit: the numbers of the data are nanometres.
plotter_definition nm();
// `d` changed by `change`.
plotter_definition with(plotter_definition d, void (*change)(plotter_definition&));
// nm() with full-circle arcs.
plotter_definition full_circles();

struct reader_case {
  const char* name;
  std::string data;
  int format;
  plotter_definition pdf;
  lines dump;           // the stored records, as the batch program dumps them
  lines messages = {};  // errors and notes
  std::vector<int> answers = {};
  lines questions = {};
  int result = 1;  // what the reading returns
};

class ReaderCaseTest : public ReaderTest {
 protected:
  // Layer 1 emptied, then readied by prepare(), read with the case's data,
  // format, definition and answers, and compared.
  void run(const reader_case& c);
  // What a case needs before reading (its list or rack); nothing by default.
  virtual void prepare(const reader_case& c);
};
