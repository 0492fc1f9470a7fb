// The record walk over a .CAP image, bounded by the image length.
#include "aper/cap_reader.h"

#include "platform/byte_image.h"

cap_walker cap_walk_start(const uint8_t* image, int length) {
  cap_walker walker;
  walker.image = image;
  walker.length = image && length > 0 ? length : 0;
  walker.offset = CAP_HEADER_SIZE;
  return walker;
}

int cap_walk_next(cap_walker& walker, cap_record& record) {
  record = cap_record{};
  if (walker.offset >= walker.length) return CAP_WALK_BROKEN;
  const uint8_t* at = walker.image + walker.offset;
  uint8_t opcode = at[0];
  if (opcode == CAP_END) return CAP_WALK_END;
  int size = cap_record_size(opcode);
  // Compared as a remainder so that no offset past the image is ever formed.
  if (size > walker.length - walker.offset) return CAP_WALK_BROKEN;
  record.opcode = opcode;
  int operands = cap_operand_count(opcode);
  for (int i = 0; i < operands; ++i) record.operand[i] = get_i32(at + 1 + 4 * i);
  walker.offset += size;
  return CAP_WALK_RECORD;
}

int cap_image_well_formed(const uint8_t* image, int length) {
  if (!image || length <= CAP_HEADER_SIZE || image[CAP_OFFSET_VALID] != CAP_VALID) return 0;
  cap_walker walker = cap_walk_start(image, length);
  cap_record record;
  int result;
  while ((result = cap_walk_next(walker, record)) == CAP_WALK_RECORD) {
  }
  return result == CAP_WALK_END && walker.offset == length - 1 ? 1 : 0;
}
