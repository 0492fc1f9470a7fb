// Nearest: the pad centre, trace end point or (in the editing mode for
// copies) copy origin of the shown layers closest to a point. The search
// itself takes plain parameters; nearest() moves the viewer's cursor there
// and remembers the item in edit_state.
#pragma once

#include <cstdint>

struct nearest_result {
  int found = 0;
  int32_t x = 0;  // world coordinates (the layer offset added)
  int32_t y = 0;
  int layer = -1;
  int kind = 0;   // 0 pad (or copy origin), 1 trace
  int64_t distance = 0;
};

// The closest candidate to (x, y) among the shown layers holding data:
// layers from the last to the first, traces before pads, blocks in chain
// order; deleted, suppressed and invisible items are not candidates. A tie
// keeps the first found. `mode` is the editing mode (3: copy origins).
nearest_result find_nearest(int32_t x, int32_t y, int mode);

// Ctrl N: the cursor of the view goes to the nearest item, which is
// remembered; the view is re-centred when the cursor left the window. 1 the
// view changed (redraw), 0 the cursor moved within it, -1 nothing found.
int nearest();
