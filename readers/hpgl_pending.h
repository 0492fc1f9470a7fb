// The HPGL commands whose strokes this reader does not draw yet: labels,
// symbols, ticks and character settings, and polygons with their edging and
// filling. Their arguments are read exactly as the commands take them, the
// settings and coordinate modes they leave behind are kept, and each drawing
// command is reported (once per file, with a count at the end) instead of
// drawn. The entry points carry the names the full versions have, so that
// the interpreter and the pen motion already call them where they belong.
// Owns the counts of the commands not drawn.
#pragma once

// A command not drawn: reported at its first use in the file, counted after.
void report_not_drawn(const char* command);
// A file starts / ends: counts cleared / the totals reported.
void pending_begin_file();
void pending_end_file();
void pending_reset();

// Labels and characters: CA, CS, CP, DI, DR, DT, LB, SA, SS, SI, SR, SL, SM,
// TL, UC, XT, YT. 1 when (c1, c2) was one of them.
int label_command(int c1, int c2);
// After each point of PA, PR, PU and PD while symbol mode is on.
void symbol_at_point();

// Polygons: EA, ER, RA, RR, EW, WG, EP, FP, FT, UF. 1 when (c1, c2) was one.
int polygon_command(int c1, int c2);
// Polygon mode: PM0 holds the position and pen state and turns it on; while
// it is on, moves only add points; PM2 (polygon_end) restores the position
// and pen state without drawing.
void polygon_begin();
void polygon_add_point(double x, double y);
void polygon_close_subpath();
void polygon_end();
void polygon_free();
