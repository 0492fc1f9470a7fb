// The DEDU compiler's test helpers: compiling a text, record dumps, hex bytes and the message
// texts.
#include "tests/aper/aper_test_util.h"

#include <cstdio>

#include "aper/generator.h"
#include "aper/report.h"
#include "aper/scanner.h"
#include "platform/byte_image.h"
#include "tests/support/message_capture.h"

// Runs the DEDU compiler inside the test process and copies what it leaves in its shared image,
// box and item list into a compile_result. compile_text resets the state, compiles with the
// messages captured and passes the image to dump_records, while hex_bytes turns readable text into
// the bytes a test expects.
const char* const DEDU_NO_UNITS = " (must declare units at start)";
const char* const DEDU_ZERO_VALUE =
    "A zero value for outside diameter is NOT ALLOWED\nFor correct format, press <ESC> H";
const char* const DEDU_TOO_LARGE =
    "Value for gap or spokes is too large.\nAdjust gap, spokes or the double quad.";

std::vector<std::string> dump_records(const uint8_t* image, int end) {
  static const int operands[10] = {0, 1, 2, 2, 2, 1, 4, 4, 0, 0};
  std::vector<std::string> out;
  int at = 20;
  while (at < end) {
    int op = image[at];
    // Stops at the end byte 0, and at an opcode past 9, for which the table above has no entry.
    if (op == 0 || op > 9) break;
    char line[128];
    int n = std::snprintf(line, sizeof line, "%02x", op);
    for (int i = 0; i < operands[op]; ++i)
      n += std::snprintf(line + n, sizeof line - n, " %d", get_i32(image + at + 1 + 4 * i));
    out.emplace_back(line);
    at += 1 + 4 * operands[op];
  }
  return out;
}

compile_result compile_text(const std::string& text, bool keep_units) {
  if (!keep_units) generator_reset();
  aper_scan_reset();
  aper_report_reset();
  // Has to exist before the compile starts, or the messages would not be captured.
  message_capture capture;
  compile_description(text.c_str());
  compile_result result;
  const uint8_t* image = compiled_aperture();
  result.valid = image[0] == 0x89;
  result.file.assign(image, image + cap_length());
  result.records = dump_records(image, code_end());
  result.messages = capture.texts();
  // The box is four 32-bit values at offsets 2, 6, 10 and 14.
  for (int i = 0; i < 4; ++i) result.box[i] = get_i32(image + 2 + 4 * i);
  for (int k = 0; k < item_count(); ++k) result.positions.push_back(item_position(k));
  return result;
}

std::vector<uint8_t> hex_bytes(const std::string& hex) {
  std::vector<uint8_t> out;
  unsigned value = 0;
  int digits = 0;
  for (char c : hex) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    // Other characters, upper-case digits included, are skipped without ending a pair; a lone last
    // digit is dropped.
    if (d < 0) continue;
    value = value * 16 + d;
    if (++digits == 2) {
      out.push_back(static_cast<uint8_t>(value));
      value = 0;
      digits = 0;
    }
  }
  return out;
}
