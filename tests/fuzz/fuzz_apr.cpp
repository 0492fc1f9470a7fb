// Fuzz target: an aperture list (.APR, with its embedded custom images)
// loaded into set 0, then used for reading a small Gerber file.
#include <cstring>

#include "data/aperture_list.h"
#include "readers/read_framework.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const char GERBER[] = "G54D10*X0Y0D03*G54D11*X1000Y1000D03*D12*X0Y0D02*X2000Y0D01*"
                      "D13*X500Y500D03*D14*D15*D16*X1Y1D03*M02*";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_begin();
  fuzz_write("INPUT.APR", data, size);
  if (load_aperture_list(0, fuzz_path("INPUT.APR").c_str()) == 1) {
    fuzz_write("BOARD.GBR", reinterpret_cast<const uint8_t*>(GERBER), std::strlen(GERBER));
    fuzz_read(FORMAT_GERBER, "BOARD.GBR", false);
  }
  fuzz_end();
  return 0;
}
