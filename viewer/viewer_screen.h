// The viewer's screen: the drawing area (the page less the 106-pixel side
// panel at the right and the help-line row), the panel with its read-outs,
// grid rows and scrolling layer list, the help line's status text, and the
// overlays the viewer draws itself over the picture (grid marks, the marked
// window, the window that waits for zoom or query). Owns `viewer_screen`
// and the services the redraw calls while the viewer runs.
#pragma once

#include <cstdint>

#include "viewer/edit_state.h"

inline constexpr int VIEWER_PANEL_WIDTH = 106;
// Text rows of the panel (from the top).
inline constexpr int PANEL_ROW_USER = 1;
inline constexpr int PANEL_ROW_ABS = 4;
inline constexpr int PANEL_ROW_REL = 7;
inline constexpr int PANEL_ROW_STEP = 10;
inline constexpr int PANEL_ROW_SNAP = 12;
inline constexpr int PANEL_ROW_MARKS = 14;
inline constexpr int PANEL_ROW_LIST = 14;  // two rows lower while grid marks are on

struct viewer_screen_record {
  int area_width = 0;    // the drawing area, pixels
  int area_height = 0;
  int panel_column = 0;  // first text column of the panel
  int list_top = 0;      // the first layer (0-based) shown in the panel's list

  int marks_drawn = 0;      // the grid marks are on the picture (XOR)
  int ready_shown = 0;      // the ended window's box is on the picture
  int ready_box[4] = {};    // its pixels as drawn

  int status_changed = 1;   // the help line must be rewritten
  int status_transient = 0; // a note is on the help line until the next key
  int cursor_moved = 1;     // crosshair and read-outs must follow the cursor
  int running = 0;          // the viewer's screen is up
};
extern viewer_screen_record viewer_screen;

// The drawing area of the page in force: width less the panel, height less
// one text row and one pixel; panel_column from it.
void viewer_layout();
// Makes the drawing area the clip.
void viewer_area_clip();

// The whole panel: labels, read-outs, grid rows, the layer list.
void viewer_panel_draw();
// The unit labels ("user", "abs", "rel", "step grid", "snap grid").
void viewer_panel_labels();
// The six position values.
void viewer_readouts_show();
// The grid rows (and "grid shown" while marks are on).
void viewer_grid_rows_show();
// The layer list below the grid rows.
void viewer_layer_list_show();
// One value as the panel shows it: "%.*f" with 6 decimals, padded with
// blanks and cut to 11 characters. `out` holds at least 12 bytes.
void viewer_format_value(double value, char* out);
// The cursor's row text of the panel's layer list (without colours), for
// tests and the list itself: "%2d %s%c%c".
void viewer_layer_row_text(int layer, char* out);
// The colour of the layer's row: its colour, or 7 when its set is not loaded
// or the layer neither holds data nor is enabled for editing.
int viewer_layer_row_colour(int layer);
// The text row where the layer list's header begins.
int viewer_list_row();

// The status text on the help line ("pan:", "shift:", the viewer's help).
void viewer_status_show();

// Overlays. Each hide/show pair draws by XOR and remembers the state.
void viewer_marks_show();
void viewer_marks_hide();
void viewer_marked_show();
void viewer_marked_hide();
void viewer_ready_show();
void viewer_ready_hide();
// Everything the viewer draws over the picture, and the crosshair.
void viewer_overlays_show();
void viewer_overlays_hide();
// The picture was cleared: nothing of the overlays is on it any more.
void viewer_overlays_forget();

// The redraw's screen services while the viewer runs (status line, panels,
// cursor, overlays), over those the program installed; and back.
void viewer_redraw_services_begin();
void viewer_redraw_services_end();

// Test support: nothing on the screen.
void viewer_screen_reset();
