// The drawing settings, the redraw state and the installed screen services.
#include "viewer/draw_settings.h"

const char* const DRAW_STYLE_NAMES[STYLE_COUNT] = {"Normal", "Transparent", "Ball&Stick"};

draw_settings_record draw_settings;
redraw_state_record redraw_state;
plotter_bed_record plotter_bed;

namespace {

constexpr int LAYER_COLOURS[12] = {4, 9, 10, 14, 11, 13, 12, 1, 2, 5, 3, 6};

redraw_screen installed;

}  // namespace

int default_layer_colour(int index) {
  // A negative index counts as layer 0, and the table repeats every 12 layers: index 13 gives
  // entry 1, colour 9.
  if (index < 0) index = 0;
  return LAYER_COLOURS[index % 12];
}

// The members are copied, so the caller's record need not outlive the call; null installs a record
// whose pointers are all null.
void redraw_screen_set_hook(const redraw_screen* screen) { installed = screen ? *screen : redraw_screen{}; }

// A kept reference sees whatever is installed later.
const redraw_screen& redraw_screen_current() { return installed; }

int redraw_screen_hook_is_set() {
  const redraw_screen& s = installed;
  return s.status || s.wait_key || s.list_apertures || s.break_pending || s.panels_forget ||
                 s.cursor_hide || s.overlays_show
             ? 1
             : 0;
}

void draw_settings_reset() {
  draw_settings = draw_settings_record{};
  redraw_state = redraw_state_record{};
  plotter_bed = plotter_bed_record{};
  installed = redraw_screen{};
}
