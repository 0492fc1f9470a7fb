// Fuzz target: a DEDU aperture description compiled to a .CAP image, as
// shapewright-batch compiles it.
#include <cstring>
#include <string>

#include "aper/generator.h"
#include "aper/report.h"
#include "aper/scanner.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A token that reaches 100 characters ends the program by design ("yylex:
// Token buffer overflow"); only a run of separators or of a number's
// characters can grow that long, so texts with such a run are left out.
bool has_long_run(const uint8_t* data, size_t size) {
  const char* const classes[] = {" \t\n(),:;", "0123456789.+-"};
  for (const char* chars : classes) {
    size_t run = 0;
    for (size_t i = 0; i < size; ++i) {
      run = data[i] && std::strchr(chars, data[i]) ? run + 1 : 0;
      if (run >= 99) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (has_long_run(data, size)) return 0;
  fuzz_begin();
  generator_reset();
  aper_scan_reset();
  aper_report_reset();
  const std::string text(reinterpret_cast<const char*>(data), size);
  compile_description(text.c_str());
  fuzz_end();
  return 0;
}
