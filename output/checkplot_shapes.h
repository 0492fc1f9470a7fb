// The shape layer of the checkplot writer: circles, rectangles, octagons,
// thick lines and arcs as closed paths (or as strokes a PostScript printer
// widens itself), and the pads and traces of a layer resolved through its
// aperture set into those shapes with the sizes of viewer/aperture_sizes.h.
// Owns the layer context of a run (aperture set, cached sizes).
#pragma once

#include <cstdint>

void emit_circle(int32_t x, int32_t y, int32_t r, int fill);
void emit_rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int fill);
void emit_octagon(int32_t x, int32_t y, int32_t r, int fill);
// Width and cap from the graphics state.
void emit_thick_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int fill);
// Around (cx, cy) from centre + (sx, sy) to centre + (ex, ey); the same
// offsets make a full circle.
void emit_thick_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                    int clockwise, int fill);
// A straight trace swept by a rectangle of the half sizes.
void emit_rect_stroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t half_x,
                      int32_t half_y, int fill);

// Sets up the layer's aperture set and makes the size caches stale. 0 when
// the set is not loaded.
int checkplot_layer_begin(int layer);
// The start of the layer's pads or traces: sizes converted again.
void checkplot_sizes_stale();
// One record (in a mapped block; an arc's first half has its second half
// behind it) at the layer offset. 1 written, 0 left out.
int checkplot_pad(const uint8_t* pad, int32_t offset_x, int32_t offset_y);
int checkplot_trace(const uint8_t* trace, int32_t offset_x, int32_t offset_y);

// Test support: the layer context as at start (caches reset to no position).
void checkplot_shapes_reset();
