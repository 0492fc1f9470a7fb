// The Report window of the Layers menu: a layer's extents, its aperture set
// and its usage rows in a scrolling list, printed like every list. Owns the
// report shown while its window is open.
#pragma once

// Builds and shows the report of `layer` (0-based) until Esc. 1 shown, 0
// not (the report's own message said why).
int layer_report(int layer);
// The text of the open report window's entry (a row or the total), for
// tests; "" when no report is open.
const char* report_window_row(int entry);
