// Fuzz target: a whole HPGL file read into a layer, once with a small
// list of pens loaded and once with none.
#include "readers/read_framework.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool with_list : {true, false}) {
    fuzz_begin();
    fuzz_write("INPUT.PLT", data, size);
    fuzz_read(FORMAT_HPGL, "INPUT.PLT", with_list);
    fuzz_end();
  }
  return 0;
}
