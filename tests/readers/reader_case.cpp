// The reader-case runner and the definitions the reader cases use.
#include "tests/readers/reader_case.h"

#include "data/layer_store.h"

plotter_definition nm() { return definition(2, 6, PDF_ZERO_LEADING, PDF_UNITS_MM); }

// `d` is a copy, so the caller's definition stays as it was. `change` is a plain function pointer,
// so a lambda passed here cannot capture.
plotter_definition with(plotter_definition d, void (*change)(plotter_definition&)) {
  change(d);
  return d;
}

plotter_definition full_circles() {
  return with(nm(), [](plotter_definition& d) { d.arc_style = PDF_ARC_FULL_360; });
}

void ReaderCaseTest::prepare(const reader_case&) {}

void ReaderCaseTest::run(const reader_case& c) {
  SCOPED_TRACE(c.name);
  // An empty layer brings up no release question, which would use up the case's first answer.
  release_layer_storage(0);
  prepare(c);
  message_capture capture(c.answers);
  EXPECT_EQ(read(c.data, c.pdf, 0, c.format), c.result);
  EXPECT_EQ(dump(), c.dump);
  EXPECT_EQ(texts(capture), c.messages);
  EXPECT_EQ(capture.questions(), c.questions);
}
