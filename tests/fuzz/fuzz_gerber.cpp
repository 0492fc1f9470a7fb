// Fuzz target: a whole Gerber file (RS-274-D or -X) read into a layer, once
// with a small aperture list loaded and once with none (codes are then
// added).
#include "readers/read_framework.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool with_list : {true, false}) {
    fuzz_begin();
    fuzz_write("INPUT.GBR", data, size);
    fuzz_read(FORMAT_GERBER, "INPUT.GBR", with_list);
    fuzz_end();
  }
  return 0;
}
