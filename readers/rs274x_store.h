// Storing the flashes and draws of photoplot data: the image transform of
// RS-274-X files, regions collecting their outlines instead of storing, and
// the log of step and repeat. Plain RS-274-D data go straight to the layer.
#pragma once

#include <cstdint>

// Each returns 1, or 0 when storing failed (after "out of memory").
int photoplot_store_trace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int aperture);
int photoplot_store_pad(int32_t x, int32_t y, int aperture);
int photoplot_store_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                        int aperture, int clockwise);
// A trace in layer coordinates (after the transform): region fills.
int photoplot_store_layer_trace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int aperture);
