// Regions of RS-274-X data (G36 ... G37): the outlines drawn between them
// are collected instead of stored, arcs followed with chords, and at G37
// each closed outline becomes a hatch fill of traces with the fill pen,
// drawn with the HPGL fill code, plus one stroke around its pen-adjusted
// edge so that the area is solid up to the outline. Owns the outline buffer
// of the open region and the fill settings.
#pragma once

#include <cstdint>

struct region_settings_record {
  int32_t pen = 100000;          // nm: the Draw aperture the fills use (0.1 mm)
  int32_t spacing = 0;           // nm between hatch lines; 0: the pen width
  int32_t chord_tolerance = 1000;  // nm: the most an outline chord leaves its arc
};
// Owned by rs274x_regions.cpp; the reading dialog and the batch set it.
extern region_settings_record region_settings;

// The most outline points one region holds; past it the region is reported
// and filled with what it has.
constexpr long REGION_MAX_POINTS = 4000000;

void region_begin();        // G36
int region_end();           // G37: the fill; 1, or 0 when storing failed
int region_active();
// Pieces of the outline in layer coordinates.
void region_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void region_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                int clockwise);

void region_reset();          // outlines dropped
void region_settings_reset();  // the defaults again
