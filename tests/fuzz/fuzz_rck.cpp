// Fuzz target: a drill rack (.RCK) loaded, then used for reading a small
// drill file.
#include <cstring>

#include "data/drill_rack.h"
#include "readers/read_framework.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const char DRILL[] = "M48\nINCH,LZ\n%\nT1\nX0Y0\nT2\nX1000Y1000\nT3\nX2000Y0\nT17\nX1Y1\nM30\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_begin();
  fuzz_write("INPUT.RCK", data, size);
  if (load_drill_rack(fuzz_path("INPUT.RCK").c_str()) == 1) {
    fuzz_write("BOARD.DRL", reinterpret_cast<const uint8_t*>(DRILL), std::strlen(DRILL));
    fuzz_read(FORMAT_DRILL, "BOARD.DRL", false);
  }
  fuzz_end();
  return 0;
}
