// World shapes: circles, octagons, rectangles, thick lines and thick arcs in
// world units, rejected, clipped and rasterised through the world window onto
// the pixel primitives of the graphics device. Owns the arc rule, the cached
// pixel sizes, the last clip results and the circle span table.
//
// Every world primitive returns 1 when something of the shape lay inside the
// window and 0 when it was rejected, so that callers can skip the labels of
// invisible items. Bodies are drawn span by span in 64-bit and double
// arithmetic: any 32-bit coordinates at any scale are safe.
#pragma once

#include <cstdint>

// How a thick arc whose two distinct ends fall on the same pixel offset is
// drawn: ARC_RULE_SHAPEWRIGHT draws only a pen disc at the start (with round
// ends; nothing without), ARC_RULE_MOTARNEX draws such an arc as the full
// ring when its end lies less than half a turn counter-clockwise past its
// start (a full circle whose end was rounded) and in the ordinary way
// otherwise; both draw the disc when the common offset is zero.
enum { ARC_RULE_SHAPEWRIGHT = 0, ARC_RULE_MOTARNEX = 1 };
extern int arc_same_pixel_rule;

// A line swept by a circular pen of `width`, filled or outlined, with
// semicircular ends when `round_ends` is set and flat ends when it is clear.
// A width below world_window.point_size (0 included) is a one-pixel line.
int world_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int fill,
               int round_ends);
// A one-pixel XOR line (rubber bands).
int world_line_xor(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A line swept by a rectangle of half sizes half_x, half_y.
int world_rect_stroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t half_x,
                      int32_t half_y, int fill);
// The rectangle with the corners (x1, y1) and (x2, y2), in any order.
int world_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int fill);
// An axis-parallel ellipse (a circle when rx = ry).
int world_ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int fill);
// A regular octagon with its flats at distance r from the centre.
int world_octagon(int32_t cx, int32_t cy, int32_t r, int fill);
// A thick arc around (cx, cy) from (cx + sx, cy + sy) to (cx + ex, cy + ey),
// counter-clockwise unless `clockwise`; identical start and end vectors are a
// full ring. The end vector gives only the direction of the end. Ends as
// for world_line.
int world_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t width,
              int clockwise, int fill, int round_ends);
// The same arc with every pixel XORed; drawing it twice restores the page.
int world_arc_xor(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                  int32_t width, int clockwise, int fill, int round_ends);

// Clips the segment to the window enlarged by `margin` on every side: 0 when
// nothing of it is inside, else 1 with the end points replaced by their
// screen coordinates.
int world_clip_segment(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2, int32_t margin);
// 1 when the box (x1 <= x2, y1 <= y2) meets the window.
int world_box_visible(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// XOR dots at the cols x rows positions (x0 + i dx, y0 + j dy), steps
// positive; positions beyond x1 or y1 (the far corner of the grid) and
// outside the window are left out.
void world_dot_grid(int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t cols, int32_t x1,
                    int32_t y1, int32_t rows);

// Screen primitives, in pixels of the page (clipped like every pixel
// primitive).
enum { ELLIPSE_OUTLINE = 0, ELLIPSE_FILLED = 1, ELLIPSE_REMEMBER = -1 };
// mode ELLIPSE_OUTLINE: outline; positive: filled; negative: filled, and the
// half-widths of rows 0-29 are kept in the circle span table.
void screen_ellipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int mode);
// The filled quadrilateral with corners (x1 - ox, y1 + oy), (x1 + ox, y1 - oy),
// (x2 - ox, y2 + oy), (x2 + ox, y2 - oy).
void screen_parallelogram(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t ox, int64_t oy);
// A regular octagon of flat distance r pixels (vertically r x aspect_ratio on
// the display types below VGA).
void screen_octagon(int64_t cx, int64_t cy, int64_t r, int fill);
// Half-width of row `row` (0-29) of the last ellipse drawn in remember mode,
// -1 for a row it does not have.
int circle_span(int row);

// Forgets every cached pixel size; called by world_window_set, by entering
// graphics and after the aspect ratio changes.
void world_shapes_invalidate();
// Test support: shapewright's arc rule, caches empty.
void world_shapes_reset();
