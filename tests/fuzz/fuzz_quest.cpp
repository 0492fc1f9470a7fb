// Fuzz target: a whole Quest file read into a layer, once with a small
// aperture list loaded and once with none (codes are then added).
#include "readers/read_framework.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool with_list : {true, false}) {
    fuzz_begin();
    fuzz_write("INPUT.QST", data, size);
    fuzz_read(FORMAT_QUEST, "INPUT.QST", with_list);
    fuzz_end();
  }
  return 0;
}
