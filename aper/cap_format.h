// The custom aperture (.CAP) byte image: a 20-byte header with the bounding
// box, drawing records in nanometres and an end byte. The one definition of
// the layout, shared by the compiler that writes it and every reader.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int CAP_HEADER_SIZE = 20;
// Header, records and end byte of the largest compiled aperture.
constexpr int CAP_BUFFER_SIZE = 12002;
constexpr uint8_t CAP_VALID = 0x89;

// Header field offsets.
constexpr int CAP_OFFSET_VALID = 0;
constexpr int CAP_OFFSET_SPARE = 1;
constexpr int CAP_OFFSET_MIN_X = 2;
constexpr int CAP_OFFSET_MIN_Y = 6;
constexpr int CAP_OFFSET_MAX_X = 10;
constexpr int CAP_OFFSET_MAX_Y = 14;
constexpr int CAP_OFFSET_SIZE = 18;

enum cap_opcode : uint8_t {
  CAP_END = 0x00,          // end of the shape
  CAP_WIDTH = 0x01,        // width
  CAP_MOVE = 0x02,         // x, y
  CAP_LINE = 0x03,         // x, y
  CAP_RECTANGLE = 0x04,    // x, y of the opposite corner
  CAP_DISC = 0x05,         // radius
  CAP_ARC_CW = 0x06,       // cx, cy, ex, ey
  CAP_ARC_CCW = 0x07,      // cx, cy, ex, ey
  CAP_SQUARE_ENDS = 0x08,  // no operands
  CAP_ROUND_ENDS = 0x09,   // no operands
};

constexpr int CAP_LARGEST_RECORD = 17;

// True for the opcodes 0x01-0x09.
bool cap_opcode_known(int opcode);
// Bytes of a record with this opcode, the opcode byte included; 1 for the
// end byte and for any byte that is not a known opcode.
int cap_record_size(int opcode);
// Number of 32-bit operands of the opcode (0 for unknown bytes).
int cap_operand_count(int opcode);

struct cap_header {
  uint8_t valid = 0;
  uint8_t spare = 0;  // byte 1: 0 as written, kept as read
  int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  uint16_t size_plus_20 = 0;  // file length + 20
};

// `out` / `in` hold CAP_HEADER_SIZE bytes; a decoded header encodes to the
// bytes it was decoded from.
void cap_header_encode(const cap_header& header, uint8_t* out);
cap_header cap_header_decode(const uint8_t* in);

// One record: its opcode and up to four operands in file order.
struct cap_record {
  uint8_t opcode = CAP_END;
  int32_t operand[4] = {0, 0, 0, 0};
};

// Writes the record's bytes (cap_record_size of its opcode, at most
// CAP_LARGEST_RECORD) to `out` and returns their number.
int cap_record_encode(const cap_record& record, uint8_t* out);
