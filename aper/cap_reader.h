// Walking the drawing records of a custom aperture (.CAP) image: the one
// reader of the record stream that the shape view, the viewer's drawing and
// the list loaders share. It never reads a byte past the image it is given,
// whatever the bytes say. Owns nothing.
#pragma once

#include <cstdint>

#include "aper/cap_format.h"

struct cap_walker {
  const uint8_t* image = nullptr;
  int length = 0;               // bytes of the whole image, header included
  int offset = CAP_HEADER_SIZE;  // where the next record starts
};

enum cap_walk_result {
  CAP_WALK_BROKEN = -1,  // the image ends before its end byte or inside a record
  CAP_WALK_END = 0,      // the end byte (0x00)
  CAP_WALK_RECORD = 1,   // a record
};

// A walk over the records of the `length`-byte image, from offset 20.
cap_walker cap_walk_start(const uint8_t* image, int length);

// Decodes the record at the walker's offset into `record` and steps past it.
// A byte that is not one of the opcodes 0x01-0x09 comes back as a one-byte
// record with that byte as its opcode and no operands; readers skip it. After
// CAP_WALK_END or CAP_WALK_BROKEN the walker stays where it is, and asking
// again gives the same answer.
int cap_walk_next(cap_walker& walker, cap_record& record);

// Offset of the record cap_walk_next returned last (its opcode byte).
inline int cap_walk_record_offset(const cap_walker& walker, const cap_record& record) {
  return walker.offset - cap_record_size(record.opcode);
}

// 1 when the image is complete: a header starting with 0x89, at least one
// byte after it, and a record walk that meets the end byte as the image's
// last byte; 0 otherwise.
int cap_image_well_formed(const uint8_t* image, int length);
