// Fuzz target: a whole NC file read into a layer as drill data and as rout
// data, each with a small rack loaded and with none (tools are then added).
#include "readers/read_framework.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int format : {FORMAT_DRILL, FORMAT_ROUT})
    for (bool with_rack : {true, false}) {
      fuzz_begin();
      fuzz_write("INPUT.DRL", data, size);
      fuzz_read(format, "INPUT.DRL", with_rack);
      fuzz_end();
    }
  return 0;
}
