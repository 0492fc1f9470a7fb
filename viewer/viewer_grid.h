// The viewer's two grids: the step grid of cursor moves and the snap grid of
// snapping and grid marks, each a level 0-10 of the base unit g0 times the
// ten level multipliers; the grid marks (single XOR pixels at the mark
// spacing, lined up with the user origin); cursor to grid. State in
// viewer_state (levels, grids, mark layout) and viewer_config (g0,
// multipliers, marks on).
#pragma once

#include <cstdint>

// The grid of `level` (0: g0 itself), held to the 32-bit range.
int64_t grid_of_level(int level);
// Recomputes step_grid (which = 0) or snap_grid and the grid marks (which =
// 1), then the panel's grid rows.
void grid_level_apply(int which);
// The starting level of both grids: the first level whose grid is not
// smaller than the world units per pixel along Y (at most the highest).
void grid_initial_levels();
// F1 / F2 (which 0) and Ctrl F1 / Ctrl F2 (which 1): one level larger or
// smaller, then grid_level_apply and the freehand line on the help line.
void grid_level_step(int which, int larger);
// The mark spacing for the window in force: the snap grid, times 10 while
// the rows would be more than the drawing-area height / 5.
int64_t grid_mark_spacing();
// Ctrl G: marks on or off.
void grid_marks_toggle();
// XORs the marks: `layout` first computes their spacing, first column and
// row and their counts for the window in force (drawing them), else the
// layout as last drawn is used (removing them).
void grid_marks_xor(int layout);
// G: each cursor coordinate to the snap grid measured from the user origin,
// kept inside the window.
void cursor_to_grid();
// The "({F}reehand mouse mode is %s)" help line.
void freehand_help();
