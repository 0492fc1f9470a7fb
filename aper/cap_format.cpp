// Record sizes and the field-by-field encoding of the .CAP header and records.
#include "aper/cap_format.h"

#include "platform/byte_image.h"

// Encodes the .CAP header and single records into bytes and decodes the header again.
// cap_operand_count is the one table behind the records: cap_record_size and the encoder's loop
// both take their operand number from it. The encoders do not check the room at `out`, so a caller
// compares cap_record_size with its free space first.
bool cap_opcode_known(int opcode) { return opcode >= CAP_WIDTH && opcode <= CAP_ROUND_ENDS; }

int cap_operand_count(int opcode) {
  switch (opcode) {
    case CAP_WIDTH:
    case CAP_DISC:
      return 1;
    case CAP_MOVE:
    case CAP_LINE:
    case CAP_RECTANGLE:
      return 2;
    case CAP_ARC_CW:
    case CAP_ARC_CCW:
      return 4;
    default:
      return 0;
  }
}

// A line takes 1 + 4 * 2 = 9 bytes, an arc 1 + 4 * 4 = 17, the value of CAP_LARGEST_RECORD.
int cap_record_size(int opcode) { return 1 + 4 * cap_operand_count(opcode); }

void cap_header_encode(const cap_header& header, uint8_t* out) {
  put_u8(out + CAP_OFFSET_VALID, header.valid);
  put_u8(out + CAP_OFFSET_SPARE, header.spare);
  put_i32(out + CAP_OFFSET_MIN_X, header.min_x);
  put_i32(out + CAP_OFFSET_MIN_Y, header.min_y);
  put_i32(out + CAP_OFFSET_MAX_X, header.max_x);
  put_i32(out + CAP_OFFSET_MAX_Y, header.max_y);
  put_u16(out + CAP_OFFSET_SIZE, header.size_plus_20);
}

cap_header cap_header_decode(const uint8_t* in) {
  cap_header header;
  header.valid = get_u8(in + CAP_OFFSET_VALID);
  header.spare = get_u8(in + CAP_OFFSET_SPARE);
  header.min_x = get_i32(in + CAP_OFFSET_MIN_X);
  header.min_y = get_i32(in + CAP_OFFSET_MIN_Y);
  header.max_x = get_i32(in + CAP_OFFSET_MAX_X);
  header.max_y = get_i32(in + CAP_OFFSET_MAX_Y);
  header.size_plus_20 = get_u16(in + CAP_OFFSET_SIZE);
  return header;
}

int cap_record_encode(const cap_record& record, uint8_t* out) {
  put_u8(out, record.opcode);
  int operands = cap_operand_count(record.opcode);
  // Operands past the opcode's own count are not written, whatever they hold.
  for (int i = 0; i < operands; ++i) put_i32(out + 1 + 4 * i, record.operand[i]);
  return 1 + 4 * operands;
}
