// The record walker and the reader state of .CAP images.
#include "aper/cap_reader.h"

#include "platform/byte_image.h"

// Steps through the records of a .CAP image and tracks the drawing state they change.
// cap_walk_start prepares a walker, then cap_walk_next hands out one record per call until it
// returns 0 or -1. A reader draws each record from the current pen and only then passes it to
// cap_pen_apply.
static_assert(CAP_HEADER_SIZE == 20, "the .CAP header is 20 bytes");
static_assert(CAP_LARGEST_RECORD == 1 + 4 * 4, "arcs are the largest records");

int cap_declared_length(const cap_header& header) {
  // A size field of 41 gives 21, the smallest length accepted; 40 gives -1.
  int length = static_cast<int>(header.size_plus_20) - 20;
  return length >= CAP_HEADER_SIZE + 1 ? length : -1;
}

bool cap_image_valid(const uint8_t* image, size_t length) {
  // The length test must come before the read of the valid byte.
  return image && length >= static_cast<size_t>(CAP_HEADER_SIZE + 1) &&
         image[CAP_OFFSET_VALID] == CAP_VALID;
}

void cap_walk_start(cap_walker& walker, const uint8_t* image, size_t length) {
  walker = cap_walker{};
  walker.image = image;
  // A null image counts as empty, so the first cap_walk_next returns -1 without reading through
  // the pointer.
  walker.length = image ? length : 0;
  walker.offset = CAP_HEADER_SIZE;
}

int cap_walk_next(cap_walker& walker, cap_record& record, size_t* offset) {
  record = cap_record{};
  if (walker.done || walker.offset >= walker.length) {
    walker.done = true;
    // The offset stays on the end byte once it is found, which is how repeated calls still return
    // 0.
    return walker.offset < walker.length && walker.image[walker.offset] == CAP_END ? 0 : -1;
  }
  size_t at = walker.offset;
  uint8_t opcode = walker.image[at];
  if (offset) *offset = at;
  if (opcode == CAP_END) {
    walker.done = true;
    return 0;
  }
  size_t size = static_cast<size_t>(cap_record_size(opcode));
  // `at` is below the length here, so the subtraction cannot wrap. A line record with 5 bytes left
  // fails, as 9 > 5.
  if (size > walker.length - at) {
    walker.done = true;
    walker.offset = walker.length;
    return -1;
  }
  record.opcode = opcode;
  int operands = cap_operand_count(opcode);
  for (int i = 0; i < operands; ++i) record.operand[i] = get_i32(walker.image + at + 1 + 4 * i);
  walker.offset = at + size;
  return 1;
}

void cap_pen_apply(cap_pen& pen, const cap_record& record) {
  switch (record.opcode) {
    case CAP_WIDTH:
      pen.width = record.operand[0];
      break;
    case CAP_MOVE:
    case CAP_LINE:
    case CAP_RECTANGLE:
      pen.x = record.operand[0];
      pen.y = record.operand[1];
      break;
    case CAP_ARC_CW:
    case CAP_ARC_CCW:
      // An arc's first two operands are its centre; the pen moves to the end point.
      pen.x = record.operand[2];
      pen.y = record.operand[3];
      break;
    case CAP_SQUARE_ENDS:
      pen.square_ends = true;
      break;
    case CAP_ROUND_ENDS:
      pen.square_ends = false;
      break;
    default:
      break;  // a disc and unknown bytes leave the state alone
  }
}
