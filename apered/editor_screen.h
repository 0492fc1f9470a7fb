// The screen of shapewright on the graphics page: menu bar row, help line,
// the title strip with the current file name, the four editor rows closed
// by a line, the drawing area at the lower left and the read-out panel at
// the right with its labels and values. Owns the layout constants.
#pragma once

enum {
  EDITOR_TITLE_ROW = 2,
  EDITOR_FIRST_ROW = 3,
  EDITOR_ROWS = 4,
  EDITOR_RULE_ROW = 7,    // the line under the editor
  PANEL_WIDTH = 106,      // pixels of the read-out panel
  PANEL_ABS_ROW = 8,
  PANEL_REL_ROW = 12,
  PANEL_GRID_ROW = 17,
  PANEL_FREEHAND_ROW = 20,
};

// The drawing area for the display in force: below the editor's rule row,
// left of the panel and its separating line.
int editor_area_width();
int editor_area_height();
// Records the drawing area (area_set) and makes it the clip.
void editor_area_set();

// Draws the whole layout: the title strip, the rule rows, the separating
// line and the panel labels, with an empty drawing area.
void editor_screen_draw();
// " %s " with the name from column 1 of the title strip.
void editor_title_show(const char* name);
// The values of the panel: absolute and relative position, distance, grid
// step and the freehand switch.
void editor_readouts_show();
// Clears the drawing area to its background colour.
void editor_area_clear();
// The background colour of the drawing area: 1 on the colour displays of
// type 3 and above unless black-and-white is set, else 0.
int editor_area_background();
