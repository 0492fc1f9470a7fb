// Query: which record of the compiled aperture lies under a point, and so
// which command of the description drew it. Reads the compiled aperture and
// its item table; owns nothing but the pick margin.
#pragma once

#include <cstddef>
#include <cstdint>

// One pixel in world units, set with the initial view.
extern int32_t pick_margin;

// The text position recorded for the first record of `image` hit at
// (x, y), or 0 when nothing is hit. `position_of(k)` gives the text
// position of record k.
int query_image(const uint8_t* image, size_t length, int32_t x, int32_t y, int (*position_of)(int));
// query_image over the compiled aperture of the last compile.
int query_hit(int32_t cursor_x, int32_t cursor_y);
