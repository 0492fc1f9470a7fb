// Row-span rasterising shared by the world shapes. Shapes are computed in
// "design space": pixel columns to the right and pixel rows upward from the
// window minimum, pixel (i, j) centred on the integer point (i, j), in 64-bit
// and double arithmetic. The emitters clip to the clip area, mirror the rows
// when the world window is y-flipped, and draw or XOR through the pixel
// primitives. Owns the raster context (mirror, XOR, something drawn).
#pragma once

#include <cstdint>

struct raster_context {
  bool mirror = false;    // design row j is page row clip_height - 1 - j
  bool xor_mode = false;  // toggle pixels instead of setting them
};
extern raster_context raster;

// Sets the context for one primitive and puts the previous one back at the
// end, so that shapes drawing other shapes keep the caller's mode.
class raster_scope {
 public:
  raster_scope(bool mirror, bool xor_mode) : saved_(raster) {
    raster.mirror = mirror;
    raster.xor_mode = xor_mode;
  }
  ~raster_scope() { raster = saved_; }
  raster_scope(const raster_scope&) = delete;
  raster_scope& operator=(const raster_scope&) = delete;

 private:
  raster_context saved_;
};

// Pixel index of a design coordinate: floor, held within +-2^62 so that any
// finite double (and infinities) give a usable 64-bit value.
int64_t raster_floor(double v);
int64_t raster_round(double v);

// Clip area in pixels.
int64_t raster_width();
int64_t raster_height();

// Emitters in design space: a run of pixels x1..x2 (inclusive, any order is
// not accepted: x1 > x2 draws nothing) on row y; one pixel; a one-pixel line
// between two pixel centres, clipped to the area before it is traced.
void raster_span(int64_t x1, int64_t x2, int64_t y);
void raster_pixel(int64_t x, int64_t y);
void raster_line(double x1, double y1, double x2, double y2);

// Rows y of the area that lie within [lo, hi] (design rows, inclusive); an
// empty range has first > last.
struct raster_rows {
  int64_t first;
  int64_t last;
};
raster_rows raster_visible_rows(double lo, double hi);

// Row `k` (offset from the centre row) of the filled ellipse of integer pixel
// radii rx, ry >= 1: the half-width in pixels, or -1 beyond its rows. The
// ellipse holds the pixels whose centres lie within semi-axes rx + 1/2 and
// ry + 1/2 of the centre pixel, so that row 0 is 2 rx + 1 pixels wide and the
// shape is 2 ry + 1 rows tall.
int64_t ellipse_half_width(double rx, double ry, int64_t k);

// A closed interval of design x, empty when lo > hi.
struct span_d {
  double lo;
  double hi;
};
// The pixels whose centres lie in [lo, hi] (with a tolerance of 1e-7 of a
// pixel, so that centres on the boundary are inside).
void raster_span_d(double lo, double hi, int64_t y);

// Row y of a convex polygon (vertices in order, either orientation): the
// interval of x covered, empty if the row misses it. Degenerate polygons (a
// segment or a point) give the part of them on the row.
span_d convex_row(const double* xs, const double* ys, int n, double y);
// Fills a convex polygon row by row; its boundary is inside.
void fill_convex(const double* xs, const double* ys, int n);
// The closed outline of a polygon as one-pixel lines.
void outline_polygon(const double* xs, const double* ys, int n);

// Design coordinates of a world point: the pixel centre containing it.
int64_t design_x(double wx);
int64_t design_y(double wy);
// The same without snapping: fractional pixel-centre coordinates.
double design_xd(double wx);
double design_yd(double wy);
// Pixels per world unit along design y (always positive).
double design_y_scale();
