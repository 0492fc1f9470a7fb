// The custom aperture (.CAP) image of an aperture built from its shapes:
// discs, bars and rings as the drawing records they are, filled polygons as
// rows of filled rectangles; an aperture with clear shapes over dark ones is
// built as rows of its dark area, so its holes stay holes. The module owns
// no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "readers/rs274x_macros.h"

// Rows of a filled shape (halved while the image would not fit a .CAP file).
constexpr int CAP_FILL_ROWS = 256;
constexpr int CAP_FILL_ROWS_MIN = 8;

// The image in memory form (allocated with alloc_memory; its offset 18
// holds its own length), or null with `fault` ("out of memory", or the
// shapes need more records than a .CAP file holds).
uint8_t* build_aperture_image(const std::vector<aperture_shape>& shapes, std::string* fault);

// The sorted, disjoint dark intervals of row `y` of the shapes taken in
// order (dark ones added, clear ones taken away). For tests and the builder.
void shape_row(const std::vector<aperture_shape>& shapes, double y,
               std::vector<std::pair<double, double>>* out);
