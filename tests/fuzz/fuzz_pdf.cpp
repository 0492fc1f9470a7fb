// Fuzz target: a plotter definition (.PDF) loaded, then used for reading a
// small Gerber file and a small drill file, as the reading dialog uses it.
#include <cstring>

#include "data/plotter_definition.h"
#include "readers/read_framework.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const char GERBER[] = "G01*D10*X1Y1D02*X123456Y-654321D01*X-1Y99999999D03*G75*G03X5Y5I1J1D01*M02*";
const char DRILL[] = "M48\nT1C0.8\n%\nT1\nX1Y1\nX-12345Y678901\nM30\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const struct {
    int format;
    const char* name;
    const char* text;
  } readings[] = {{FORMAT_GERBER, "BOARD.GBR", GERBER}, {FORMAT_DRILL, "BOARD.DRL", DRILL}};
  for (const auto& r : readings) {
    fuzz_begin();
    fuzz_write("INPUT.PDF", data, size);
    if (load_plotter_definition(fuzz_path("INPUT.PDF").c_str(), fuzz_definition()) == 1) {
      fuzz_write(r.name, reinterpret_cast<const uint8_t*>(r.text), std::strlen(r.text));
      fuzz_read(r.format, r.name, true);
    }
    fuzz_end();
  }
  return 0;
}
