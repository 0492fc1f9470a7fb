// Shared by the files of the graphics device only: the page access helpers of
// the pixel primitives (also used by the world shapes' run emitter) and the
// device's one message seam.
#pragma once

#include <cstdint>
#include <cstring>

#include "gfx/graphics_device.h"
#include "platform/video.h"

namespace gfx_detail {

// The page may be drawn on: it exists and has the geometry in force.
inline bool page_ready() {
  const video_graphics_page& page = video_page();
  return page.pixels != nullptr && page.width == screen_state.screen_width &&
         page.height == screen_state.screen_height && screen_state.screen_width > 0;
}

inline uint8_t* row_pixels(int y) { return video_page().pixels + screen_state.row_offset[y]; }

// Two-colour pages hold 0 / 1.
inline bool two_color_page() { return screen_state.display_type <= DISPLAY_CGA; }

// The foreground as stored on the page.
inline uint8_t foreground_value() {
  const uint8_t c = screen_state.current_color & 15;
  return two_color_page() ? (c != 0) : c;
}
inline uint8_t xor_value() { return two_color_page() ? 1 : 15; }

// Sets `count` (> 0) bytes from p. The short runs of small shapes are
// written in place: a call of memset costs more than the run itself.
inline void fill_run(uint8_t* p, int64_t count, uint8_t value) {
  if (count <= 8) {
    for (int64_t i = 0; i < count; ++i) p[i] = value;
  } else {
    std::memset(p, value, static_cast<size_t>(count));
  }
}

// Every message of the device goes through here.
void device_message(const char* text);

// Character cell height of the text screen with `rows` rows on the detected
// adapter (the 8x8 font for 43 rows).
int text_glyph_height(int rows);

// Detection state, reset by graphics_reset.
void display_options_reset();

}  // namespace gfx_detail
