// Test helpers for the DEDU compiler: compile a text and look at the result
// as records (one readable line each), bytes, box and messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct compile_result {
  bool valid = false;                 // cap_valid is 0x89
  std::vector<uint8_t> file;          // the cap_length bytes (empty on failure)
  std::vector<std::string> records;   // every record written, success or not
  std::vector<std::string> messages;  // texts handed to the message function
  int32_t box[4] = {0, 0, 0, 0};      // min x, min y, max x, max y
  std::vector<int> positions;         // item_position of every record
};

// Resets compiler state (the unit included) unless `keep_units`.
compile_result compile_text(const std::string& text, bool keep_units = false);

// Records from offset 20 up to the end byte, one line each:
// "03 1000000 1000000" (opcode in hex, operands in decimal).
std::vector<std::string> dump_records(const uint8_t* image, int end);

std::vector<uint8_t> hex_bytes(const std::string& hex);

// Message prefix helpers.
inline std::string first(const std::string& text) { return "\n" + text; }
inline std::string later(const std::string& text) { return " " + text; }
extern const char* const DEDU_NO_UNITS;  // " (must declare units at start)"
extern const char* const DEDU_ZERO_VALUE;
extern const char* const DEDU_TOO_LARGE;
