// The world window: the rectangle of world coordinates (signed 32-bit, y
// upward) shown in the clip area of the graphics page, and the transform from
// world units to pixels that every world drawing uses. Owns `world_window`.
#pragma once

#include <cstdint>

struct world_window_record {
  int32_t wx_min = 0;  // the visible rectangle, world units
  int32_t wy_min = 0;
  int32_t wx_max = 1;
  int32_t wy_max = 1;
  double x_scale = 1.0;  // pixels per world unit; y_scale < 0 when y_flipped
  double y_scale = 1.0;
  int y_flipped = 0;     // wy_min at the top row instead of the bottom row
  int32_t y_origin = 0;  // clip_height - 1 when y_flipped, else 0
  double dx_min = 0.0;   // the bounds as doubles
  double dy_min = 0.0;
  double dx_max = 1.0;
  double dy_max = 1.0;
  // Twice the world units of one pixel along x: a stroke narrower than this
  // is drawn one pixel wide.
  double point_size = 2.0;
};
extern world_window_record world_window;

// Sets the window and its scales for the current clip area and invalidates
// the cached pixel sizes of the world shapes. Inverted bounds are a
// programming error and stop the program ("vpfoo!"); equal bounds are
// accepted (the window is then taken as one world unit wide).
void world_window_set(int32_t x_min, int32_t y_min, int32_t x_max, int32_t y_max, int y_flipped);

// Pixel of a world coordinate: truncate((w - min) x scale), plus y_origin for
// y. The result may lie far outside the page (every caller clips); values
// beyond the 32-bit range are held at its limits.
int32_t world_to_screen_x(int32_t wx);
int32_t world_to_screen_y(int32_t wy);
void world_to_screen_point(int32_t* wx, int32_t* wy);

// Test support: the window as at program start (0..1 on both axes).
void world_window_reset();
