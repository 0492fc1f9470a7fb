// Bitmap fonts of the PC character set (code page 437) for the text page and
// for text on the graphics page: 8 pixels wide, 8, 14 or 16 lines high. They
// are converted at build time from the system's VGA console fonts.
#pragma once

#include <cstdint>

// 256 glyphs of `height` bytes each, glyph c at c * height, rows top first,
// bit 7 the leftmost pixel. `height` 8, 14 or 16; any other height gives the
// nearest of them that is not taller (at least 8).
const uint8_t* font_cp437(int height);
// The height font_cp437(height) actually has.
int font_cp437_height(int height);
