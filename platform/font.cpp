// The three fonts; their glyph tables are generated in the build folder.
#include "platform/font.h"

extern const uint8_t FONT_CP437_8[256 * 8];
extern const uint8_t FONT_CP437_14[256 * 14];
extern const uint8_t FONT_CP437_16[256 * 16];

int font_cp437_height(int height) { return height >= 16 ? 16 : height >= 14 ? 14 : 8; }

const uint8_t* font_cp437(int height) {
  switch (font_cp437_height(height)) {
    case 16: return FONT_CP437_16;
    case 14: return FONT_CP437_14;
    default: return FONT_CP437_8;
  }
}
