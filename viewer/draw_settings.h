// The drawing settings and the redraw state of the viewer: drawing style,
// slow-down, zoom capture, inverted Y axis, the plotter bed that every redraw
// outlines, the modes that live for one redraw, and the screen services a
// redraw calls on. Owns `draw_settings`, `redraw_state`, `plotter_bed` and the
// installed services until the configuration and the viewer loop take them.
#pragma once

#include <cstdint>

enum draw_style_code {
  STYLE_NORMAL = 0,
  STYLE_TRANSPARENT = 1,
  STYLE_BALL_STICK = 2,
  STYLE_COUNT = 3,
};
// "Normal", "Transparent", "Ball&Stick".
extern const char* const DRAW_STYLE_NAMES[STYLE_COUNT];

struct draw_settings_record {
  uint8_t draw_style = STYLE_NORMAL;
  int16_t slowdown = 0;      // Ctrl Break polls after every drawn item; 0 full speed
  uint8_t zoom_capture = 0;  // keep the drawn screen with every zoom step
  uint8_t inverted_y = 0;    // world Y grows downward on the screen
};
extern draw_settings_record draw_settings;

struct redraw_state_record {
  int redraw_needed = 0;   // the picture must be drawn before the next key
  int wait_mode = 0;       // pause after each layer; one redraw only
  int label_mode = 0;      // labels over the picture instead of shapes; one redraw only
  int halt_requested = 0;  // Ctrl Break seen while drawing
  int filled = 1;          // draw_style is Normal (set by every full redraw)
};
extern redraw_state_record redraw_state;

// The plotter bed (nm), outlined by every full redraw. Starts as 20 x 16
// inches from the origin.
struct plotter_bed_record {
  int32_t min_x = 0;
  int32_t min_y = 0;
  int32_t max_x = 508000000;
  int32_t max_y = 406400000;
};
extern plotter_bed_record plotter_bed;

// Colour of layer `index` (0-34) until the user changes it:
// 4, 9, 10, 14, 11, 13, 12, 1, 2, 5, 3, 6 repeating.
int default_layer_colour(int index);

// What a redraw needs of the screen around the drawing. Every member may be
// null: no status line, no key waits (wait mode then runs straight on), no
// aperture listing, never a Ctrl Break, no panels, no cursor or grid marks:
// what a picture drawn without a viewer wants.
struct redraw_screen {
  void (*status)(const char* text);  // the status line; {braces} highlighted
  int (*wait_key)();                 // the next key code
  void (*list_apertures)(int set);   // the aperture listing of a set
  int (*break_pending)();            // non-zero when a Ctrl Break is pending
  void (*panels_forget)();           // the read-out panels were cleared away
  void (*cursor_hide)();             // before labels are written over the picture
  void (*overlays_show)();           // after a redraw: grid marks if on, the cursor
};
// Installs `screen` (copied); null removes every service.
void redraw_screen_set_hook(const redraw_screen* screen);
const redraw_screen& redraw_screen_current();
// Whether any member is set.
int redraw_screen_hook_is_set();

// The Ctrl Break poll: 1 when a break is pending.
inline int break_poll() {
  const redraw_screen& s = redraw_screen_current();
  return s.break_pending ? (s.break_pending() != 0) : 0;
}

// Test support: settings, redraw state and bed as at start-up, no services.
void draw_settings_reset();
