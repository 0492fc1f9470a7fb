// Reading a .CAP image: a walker over its records that never reads past the
// image, and the reader state (current point, line width, line ends) that
// the records change. Shared by the shape view, Query and the viewer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aper/cap_format.h"

// The file length the header declares (its size field less 20); -1 when the
// field is too small for a header and an end byte.
int cap_declared_length(const cap_header& header);

// Whether `image` of `length` bytes holds a compiled aperture: a header
// marked valid and room for the end byte.
bool cap_image_valid(const uint8_t* image, size_t length);

struct cap_walker {
  const uint8_t* image = nullptr;
  size_t length = 0;
  size_t offset = 0;  // of the next record
  bool done = false;
};

// Starts at the first record (offset 20).
void cap_walk_start(cap_walker& walker, const uint8_t* image, size_t length);

// The next record: 1 when `record` holds one (a byte that is no opcode is a
// one-byte record of its own, with that byte as opcode and no operands), 0 at
// the end byte, -1 when the image ends before the end byte or inside a
// record. After 0 or -1 every further call gives the same. `offset`, when
// given, receives the record's offset in the image.
int cap_walk_next(cap_walker& walker, cap_record& record, size_t* offset = nullptr);

// The reader state at the start of the records: current point (0,0), width
// 0, round line ends.
struct cap_pen {
  int32_t x = 0, y = 0;
  int32_t width = 0;
  bool square_ends = false;
};

// Applies the record's effect on the reader state; what the record draws
// starts at the state as it was before.
void cap_pen_apply(cap_pen& pen, const cap_record& record);
