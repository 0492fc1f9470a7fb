// The display state and the mode control around it: geometry of the type in
// force, entering and leaving the graphics page, the text glyphs laid over it,
// the drawing area and its full-screen stack, colours, the text cursor and
// the print-screen guard.
#include "gfx/graphics_device.h"

#include "gfx/graphics_device_internal.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/video.h"
#include "core/messages.h"

screen_state_record screen_state;

namespace {

struct device_state {
  void (*invalidate_hook)() = nullptr;
  bool prtsc_guard_installed = false;
  video_print_screen_handler system_print_screen = nullptr;  // what the guard wraps
};
device_state device;

int clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// The clip is the drawing area only when no full-screen bracket is open.
void apply_clip() {
  const bool area = screen_state.full_screen_depth == 0;
  screen_state.clip_width = area ? screen_state.area_width : screen_state.screen_width;
  screen_state.clip_height = area ? screen_state.area_height : screen_state.screen_height;
  screen_state.clip_columns = screen_state.clip_width / 8;
}

// Glyph height the video BIOS installs for the graphics modes of a type. The
// SuperVGA boards use the VGA's 8x16 font in their 16-colour modes as mode
// 0x12 does.
int bios_glyph_height(int type) {
  if (type <= DISPLAY_CGA) return 8;
  if (type == DISPLAY_EGA) return 14;
  return 16;
}

// The SuperVGA boards need a moment after a mode switch; a key cuts it short.
void board_settle_wait() { clock_wait_ticks_or_key(4); }

}  // namespace

namespace gfx_detail {

void device_message(const char* text) { message_error("%s", text); }

int text_glyph_height(int rows) {
  if (rows == 43) return 8;
  switch (screen_state.detected_type) {
    case DISPLAY_CGA: return 8;
    case DISPLAY_VGA: return 16;
    default: return 14;  // MDA, Hercules and EGA text cells
  }
}

}  // namespace gfx_detail

void graphics_reset() {
  screen_state = screen_state_record{};
  gfx_detail::display_options_reset();
  prtsc_guard_remove();
}

void graphics_invalidate_set_hook(void (*invalidate)()) { device.invalidate_hook = invalidate; }
int graphics_invalidate_hook_is_set() { return device.invalidate_hook ? 1 : 0; }

void display_compute_geometry() {
  const int type = screen_state.display_type;
  const display_mode& mode = display_modes[type < DISPLAY_TYPE_COUNT ? type : 0];
  screen_state.screen_width = mode.width;
  screen_state.screen_height = mode.height;
  screen_state.bytes_per_row = mode.width / 8;
  screen_state.page_segment = type == DISPLAY_HERCULES ? 0xB000 : (type == DISPLAY_CGA ? 0xB800 : 0xA000);
  for (int y = 0; y < MAX_SCREEN_ROWS; ++y)
    screen_state.row_offset[y] = y < mode.height ? (mode.height - 1 - y) * mode.width : 0;
  area_set(mode.width, mode.height);
  if (type == DISPLAY_CGA && screen_state.detected_type != DISPLAY_CGA)
    screen_state.aspect_ratio = display_default_aspect(DISPLAY_CGA);
}

void graphics_font_set(int glyph_height) {
  screen_state.font = font_cp437(glyph_height);
  screen_state.glyph_height = font_cp437_height(glyph_height);
  screen_state.row_height = screen_state.glyph_height;
  if (screen_state.display_type > DISPLAY_CGA &&
      screen_state.screen_height / screen_state.glyph_height >= 50)
    screen_state.row_height *= 2;
  screen_state.row_extra = screen_state.row_height - screen_state.glyph_height;
  screen_state.text_columns = screen_state.screen_width / 8;
  screen_state.text_rows = screen_state.screen_height / screen_state.row_height;
  video_text_grid_set_size(screen_state.text_rows, screen_state.text_columns);
}

void graphics_enter() {
  message_yield(-1);
  const int type = screen_state.display_type;
  if (type == DISPLAY_AUTOSENSE || screen_state.screen_width == 0) return;  // no adapter
  screen_state.graphics_on = true;

  video_set_graphics(screen_state.screen_width, screen_state.screen_height,
                     type <= DISPLAY_CGA ? 2 : 16, display_default_aspect(type));
  if (type == DISPLAY_V7_HIRES) {
    // Sequencer words that select the 64 KB bank of the upper and lower rows;
    // the stand-in's extension register reads 0.
    const uint16_t bank_bits = 0x00;
    screen_state.bank_high_rows = static_cast<uint16_t>(0xF6 | ((bank_bits & 0xF0) << 8));
    screen_state.bank_low_rows = static_cast<uint16_t>(0xF6 | (((bank_bits & 0xF0) | 5) << 8));
  }
  if (type > DISPLAY_CGA) write_mode_2_on();
  graphics_font_set(bios_glyph_height(type));

  if (device.invalidate_hook) device.invalidate_hook();
  if (type >= DISPLAY_TSENG) board_settle_wait();
  screen_state.inverse_aspect = 1.0 / screen_state.aspect_ratio;
  screen_state.half_aspect = screen_state.aspect_ratio * 0.5;
  video_touch();
}

void graphics_leave() {
  message_yield(-1);
  screen_state.text_rows = 25;
  screen_state.text_columns = 80;
  if (screen_state.graphics_on) {
    screen_state.graphics_on = false;
    screen_state.write_mode = 0;  // the mode set resets the graphics controller
    const int rows = screen_state.forty_three_lines ? 43 : 25;
    video_set_text(rows);
    video_text_glyph_height(gfx_detail::text_glyph_height(rows));
    if (screen_state.display_type > DISPLAY_VGA) board_settle_wait();
  } else if (screen_state.forty_three_lines && video_text_rows() != 43) {
    video_set_text(43);
    video_text_glyph_height(8);
  }
  if (screen_state.forty_three_lines) screen_state.text_rows = 43;
}

// The page holds colour indices directly, so the write modes are bookkeeping
// for the print-screen guard.
void write_mode_2_on() { screen_state.write_mode = 2; }
void write_mode_0_on() { screen_state.write_mode = 0; }

void area_set(int width, int height) {
  screen_state.area_width = clamp(width, 0, screen_state.screen_width);
  screen_state.area_height = clamp(height, 0, screen_state.screen_height);
  screen_state.full_screen_depth = 0;
  full_screen_push();
}

void full_screen_push() {
  // Beyond the stack every saved flag is "page": the page is already the clip.
  if (screen_state.full_screen_depth < FULL_SCREEN_STACK_SIZE)
    screen_state.full_screen_stack[screen_state.full_screen_depth] = screen_state.full_screen_depth == 0;
  ++screen_state.full_screen_depth;
  apply_clip();
}

void full_screen_pop() {
  if (screen_state.full_screen_depth == 0) return;
  --screen_state.full_screen_depth;
  apply_clip();
}

void color_set(int foreground, int background) {
  screen_state.current_color = static_cast<uint8_t>(foreground + 16 * background);
  screen_state.text_attr = static_cast<uint16_t>(((foreground & 0xFF) << 8) | (background & 0xFF));
}

void color_push() {
  if (screen_state.color_depth < COLOR_STACK_SIZE)
    screen_state.color_stack[screen_state.color_depth] = screen_state.current_color;
  ++screen_state.color_depth;
}

void color_pop() {
  if (screen_state.color_depth == 0) return;
  --screen_state.color_depth;
  if (screen_state.color_depth >= COLOR_STACK_SIZE) return;  // pushed past the stack: not kept
  const uint8_t c = screen_state.color_stack[screen_state.color_depth];
  color_set(c & 15, c >> 4);
}

void cursor_shape(int kind) {
  if (kind < CURSOR_UNDERLINE || kind > CURSOR_LOWER_HALF) kind = CURSOR_UNDERLINE;
  screen_state.cursor_kind = kind;
  // Lines of an 8-line cell (the BIOS stretches them to taller cells); the
  // Hercules card takes the lines of its 14-line cell.
  static const int FIRST[3] = {6, 1, 4};
  static const int LAST[3] = {7, 7, 7};
  static const int FIRST_HERCULES[3] = {12, 1, 4};
  const bool hercules = screen_state.display_type == DISPLAY_HERCULES;
  video_cursor_shape(hercules ? FIRST_HERCULES[kind] : FIRST[kind], hercules ? 13 : LAST[kind]);
}

void gfx_text_cursor(int row, int column) {
  const int rh = screen_state.row_height;
  const int y0 = gfx_text_row_y(row);
  const int x = 8 * column;
  int low = y0, high = y0 + 1;  // underline: the two lowest lines
  if (screen_state.cursor_kind == CURSOR_BLOCK) {
    high = y0 + rh - 1;
  } else if (screen_state.cursor_kind == CURSOR_LOWER_HALF) {
    low = y0 + 1;  // from the middle down, rh / 2 - 1 lines
    high = y0 + rh / 2 - 1;
  }
  for (int y = low; y <= high; ++y) gfx_xor_line(x, y, x + 7, y);
}

void prtsc_guard_install() {
  if (device.prtsc_guard_installed) return;
  device.system_print_screen = video_print_screen_set_hook(prtsc_guard_run);
  device.prtsc_guard_installed = true;
}

void prtsc_guard_remove() {
  if (!device.prtsc_guard_installed) return;
  video_print_screen_set_hook(device.system_print_screen);
  device.system_print_screen = nullptr;
  device.prtsc_guard_installed = false;
}

void prtsc_guard_run() {
  // The system's service leaves the controller in its own write mode.
  const bool mode_2 = screen_state.write_mode == 2;
  if (device.system_print_screen)
    device.system_print_screen();
  else
    video_print_screen();
  if (mode_2) write_mode_2_on();
}
