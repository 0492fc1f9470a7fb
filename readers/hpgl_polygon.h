// The HPGL polygon buffer: the points of PM0 ... PM2, rectangles and wedges
// collected as a chain of subpolygons, then outlined with the pen (EP) or
// hatch-filled (FP) through the pen motion; polygon mode's start and end with
// the "Edge Adjust" correction. Owns the buffer and the position held at its
// start; works on the fields of `hpgl_state` (hpgl_state.h).
#pragma once

#include "readers/hpgl_fill.h"

// One outline of the buffer.
struct subpolygon {
  polygon_point* points;
  int count;
  int capacity;
  subpolygon* next;
  double min_x, min_y, max_x, max_y;  // of the points; empty: +/- POLYGON_NO_EXTENT
  int failed;  // a point could not be kept: the rest up to the close is dropped
};

constexpr int POLYGON_GROWTH = 16;                 // points added to an array at a time
constexpr double POLYGON_NO_EXTENT = 999999999999.0;
// The most points of one buffer (all subpolygons together); beyond it the
// outline is dropped as after a failed growth, with its own message.
constexpr long POLYGON_MAX_POINTS = 262144;
extern const char* const TXT_POLYGON_TOO_LARGE;  // "polygon too large - outline dropped"

// PM0 and the start of every rectangle and wedge: the position and pen state
// are held, polygon mode is on, the previous buffer is freed and a new one
// starts with the current position.
void polygon_begin();
// A point (user units) with the current pen state onto the current
// subpolygon. A point that cannot be kept reports "no memory for polygon
// buffer" (or, past POLYGON_MAX_POINTS, TXT_POLYGON_TOO_LARGE) once and
// empties the subpolygon, whose further points up to its close are dropped;
// the reading is marked incomplete.
void polygon_add_point(double x, double y);
// PM1, PM2, circles: a subpolygon of more than 2 points is closed (its first
// point again) and a new one starts; a shorter one is emptied.
void polygon_close_subpath();
// PM2 and the end of every rectangle and wedge: the held position and pen
// state come back without drawing, polygon mode is off, and with "Edge
// Adjust" the outlines move inwards by half the pen thickness.
void polygon_end();
// EP: each outline of more than 3 points drawn with the pen states it was
// collected with, in the current line type; the pen returns to where it was.
void polygon_edge();
// FP: the outlines hatched by the fill settings (FT, UF); the pen returns to
// where it was. Each pass draws at most what it can show (hatch_polygons),
// and all fills of a file together spend at most HPGL_FILL_WORK_BASE +
// HPGL_FILL_WORK_PER_BYTE work units for every byte read so far, so that
// what a file's fills store grows no faster than the file. A fill that finds
// either spent stops with "too many fill lines - fill stopped" and the
// reading is marked incomplete.
void polygon_fill();
constexpr int64_t HPGL_FILL_WORK_BASE = 1000000;
constexpr int64_t HPGL_FILL_WORK_PER_BYTE = 8;
// The buffer is freed (the end of a file).
void polygon_free();


// The commands EA, ER, RA, RR, EW, WG, EP, FP, FT and UF with their numbers:
// 1 when (c1, c2) was one of them.
int polygon_command(int c1, int c2);

// Test support: the buffer freed, the point limit back to POLYGON_MAX_POINTS.
void hpgl_polygon_reset();
// Test support: a smaller point limit (1 ... POLYGON_MAX_POINTS).
void polygon_set_limit(long points);
