// HPGL pens: a pen number selects the aperture position pen - 1 of the
// layer's aperture list or drill rack, checked against the set and, on
// request, added to it. Works on `hpgl_state` and the reading state of the
// framework (the set in use, the add decision).
#pragma once

// SP n: below 1 the pen is lifted; otherwise pen n is selected and checked.
void select_pen(double number);

// Pens above this cannot be held by a record's aperture byte.
inline constexpr int HPGL_PEN_MAX = 256;
// The diameter of a drill added for a pen (nm).
inline constexpr int HPGL_ADDED_DRILL = 299999;
