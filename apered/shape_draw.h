// Drawing a compiled aperture as the shape view shows it: the drawing area
// cleared, the axes through the origin in colour 8 and the records in
// colour 3 through the world window; the initial view of an aperture's box;
// and the drawn area as a PNG picture. The shape view and the batch render
// both draw through here, so their pictures are the same.
#pragma once

#include <cstddef>
#include <cstdint>

enum { SHAPE_AXES_COLOR = 8, SHAPE_COLOR = 3 };

// Sets the world limits and the display unit of the view for an aperture
// whose unit is `display_unit` nanometres.
void shape_view_units(double display_unit);
// The initial view for the box of the compiled aperture `image` (extents
// times 1.1, centre in the middle, zoom history emptied): 1, or 0 when the
// box has no height or width (the view is left as it was).
int shape_initial_view(const uint8_t* image);

// Clears the drawing area, draws the axes and the records of `image`
// (`length` bytes) in the world window in force.
void shape_draw_picture(const uint8_t* image, size_t length);
// The records alone, in colour 3.
void shape_draw_records(const uint8_t* image, size_t length);

// Writes the drawing area of the graphics page as an RGB PNG: 1, or 0.
int shape_picture_png(const char* path);
