// The layer list: the text screen behind the main menu item "Layers" (the
// 35 layers with status, offsets, aperture set and file, then the lists,
// the rack, the configuration, the display and the bed), edited in place,
// and the Layers menu with its commands. Owns the list window and the
// current row and column.
#pragma once

#include <cstddef>

extern const char* const PRODUCT_NAME;     // "MO-TARNEX"
extern const char* const PRODUCT_VERSION;  // "5.0"

// The whole screen, and one layer's row (when it is in view).
void layer_list_draw();
// The whole screen with the row of `layer` (0-based) current.
void layer_list_draw_at(int layer);
void layer_row_draw(int layer);
// The lower block only: lists, rack, configuration, display, bed.
void layer_list_draw_lower();
// The text of a layer's row as drawn (without colour), into `out`.
void layer_row_text(int layer, char* out, size_t size);

// The screen's command loop: returns 0 to the main menu on Esc.
int layers_menu();

// "Clear layers:": the selection is released layer by layer.
void unload_layers();

// Test support: no window, first row and the file-name column current.
void layer_list_reset();
