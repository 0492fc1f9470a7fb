// The HPGL commands whose strokes this reader does not draw yet: labels,
// symbols, ticks and character settings, and polygons with their edging and
// filling. Their arguments are read exactly as the commands take them, the
// settings and coordinate modes they leave behind are kept, and each command
// is reported (once per file, with a count at the end) instead of drawn.
// The polygon buffer operations keep their final names so that the
// interpreter and the pen motion call them where the full versions belong.
// Owns the counts of commands not drawn and the position held at PM0.
#pragma once

// The pair (c1, c2) if it is one of these commands: 1 handled, 0 not one.
int pending_command(int c1, int c2);

// Polygon mode: PM0 holds the position and pen state and turns it on; while
// it is on, moves only add points; PM2 (polygon_end) restores the position
// and pen state without drawing and reports the polygon.
void polygon_begin();
void polygon_add_point(double x, double y);
void polygon_close_subpath();
void polygon_end();
void polygon_free();

// After each point of PA, PR, PU and PD while symbol mode is on.
void symbol_at_point();

// A file starts / ends: counts cleared / the totals reported.
void pending_begin_file();
void pending_end_file();
void pending_reset();
