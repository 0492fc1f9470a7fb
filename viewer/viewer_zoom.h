// The viewer's view: the initial view of the bed and the shown layers, zoom
// in (on the cursor or a dragged window) and zoom out through the zoom
// history, whose entries may hold the captured drawing area so that going
// back restores pixels instead of drawing again. State in view_state
// (centre, scale, cursor) and viewer_zoom (the history).
#pragma once

#include <cstdint>

// The view that shows the bed and every shown layer holding data; the
// widest view as history entry 0, this one as entry 1 (depth 1).
void initial_view();
// 1 if the view changed; "max zoom" when no scale above 30 would result.
int zoom_in();
// 1 if a redraw is needed, 0 when a captured screen was restored or nothing
// changed ("max scale" with an empty history).
int zoom_out(int levels);
// Sets the view from centre and scale (the window follows) with the
// overlays taken off first.
void viewer_view_apply();
