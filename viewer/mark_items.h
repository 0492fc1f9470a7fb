// Marking the pads, traces and copies under the cursor or inside a window
// with the query mark 0x10 (and for traces 0x20 / 0x40 where their ends lie
// in the box), removing marks, and the counts of marked layers. Works on the
// records of layer_store and on edit_state; draws and asks nothing (the
// redraw highlights what carries the mark).
#pragma once

#include <cstdint>

#include "viewer/edit_state.h"

// What a query looks at: the cursor (a point query, widened by one pixel
// each way) or a window, in world coordinates.
struct query_area {
  int window = 0;           // 1: the box x1..x2, y1..y2; 0: the point (x1, y1)
  world_box box;
  int32_t pixel_x = 1;      // world units of one pixel along each axis (truncated)
  int32_t pixel_y = 1;
  int ball_and_stick = 0;   // traces are widened by one pixel, not by their aperture
};

// The point query at (x, y) with the pixel sizes of the world window.
query_area point_query(int32_t x, int32_t y);
// The window query on the box (corners in any order), pixel sizes as above.
query_area window_query(const world_box& box);

// Sets the editing mode (EDIT_PADS ... EDIT_COPIES); mode 3 turns kind-0 flag
// changes of the record store onto the instance nodes.
void set_editing_mode(int mode);

// Removes `bits` from the layer's kind summary, from every block carrying
// them (those blocks are written) and from every record of the kind; with
// 0x04 the first- and last-marked block handles are cleared.
void clear_record_flags(int layer, int kind, int bits);

// Removes the query mark (and its end-point bits) from every record of both
// kinds and every instance node of every layer; zeroes the marked counters
// and the marked-layer counts; forgets the nearest item.
void clear_marks();

// Marks the items of `kind` in `layer` that the area reaches, with
// `set_bits` (0x10: the query mark). Nothing for a layer that holds no data
// or is not shown. Deleted, suppressed and invisible items are never
// marked. Returns the number marked.
long mark_layer(int layer, int kind, int set_bits, const query_area& area);
// The same for the layer's instance nodes (the layer's own node at the layer
// offset, each copy at the layer offset plus its own): a node is marked when
// its origin lies in the area.
long mark_copies(int layer, int set_bits, const query_area& area);

// A dragged window that ended and waits for zoom or query (marking state 8).
void mark_window_ready(const world_box& box);

// The query: drops old marks, marks what the editing mode looks at in every
// shown layer under the area (the waiting window when the marking state is
// 8, else the point `cursor`), clears stale marks on hidden layers and
// excluded kinds, keeps a marked window. Shows "Nothing marked" when nothing
// was hit. Returns pads + traces (or copies) marked.
long query_mark(int32_t cursor_x, int32_t cursor_y);
// The marked items per kind of the last query (copies count as pads).
long query_marked(int kind);

// Per kind, the layers whose flag summary holds mark 0x04 and mark 0x10,
// into edit_state.
void recount_marked_layers();
