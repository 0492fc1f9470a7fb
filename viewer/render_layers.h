// Layer rendering: the redraw of the drawing area, one layer's block walk
// with its culling by block extents and its Ctrl Break polls, and the drawing
// of single pads and traces resolved through the layer's aperture list or
// drill rack into shapes of the world window. Owns the per-layer drawing
// context and the cached aperture sizes (viewer/render_context.h).
#pragma once

#include <cstdint>

// Full redraw of the drawing area: cleared, the bed outlined, every layer
// that holds data and is shown drawn from the last to the first (layer 1 on
// top). In label mode only the labels are written over the picture. Wait and
// label mode end with the redraw; a Ctrl Break ends it with halt_requested.
void redraw_view();

// Draws one layer (nothing unless it holds data and is shown): all its
// traces, then all its pads, at the layer's offset; as their labels when
// `labels` is set.
void draw_layer(int layer, int labels);

// Sets up the drawing context of `layer` (aperture set, colour, size caches)
// for callers that draw single items of it outside a redraw. 0 when the
// layer's aperture set is not loaded (nothing can be drawn), else 1.
int render_layer_begin(int layer);

// One pad or trace record (its bytes in a mapped block; an arc's first half
// must have its second half right behind it), drawn at the offset with the
// current context. draw_pad: 1 if drawn, 0 if skipped (deleted, suppressed,
// invisible aperture, no such position); `highlight` draws it as marked.
// draw_trace: non-zero if anything of it was in the window.
int draw_pad(const uint8_t* pad, int32_t offset_x, int32_t offset_y, int highlight);
int draw_trace(const uint8_t* trace, int32_t offset_x, int32_t offset_y);

// The shape of the current pad aperture at the current pad position,
// converting the cached sizes first when they are stale. `hairlines`: a
// custom image's lines are drawn one pixel wide (Ball&Stick, or marked).
void draw_flash(int type, int fill, int hairlines);
// The drawing records of the current custom image at the pad position.
void draw_custom_flash(int fill, int hairlines);

// Test support: context and caches as at start-up.
void render_reset();
