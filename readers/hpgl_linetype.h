// HPGL line types: the stage between the pen motion and storing that cuts a
// drawn segment into the dashes and dots of the line type's pattern, carrying
// the pattern's phase from one segment to the next. Works on the line-type
// fields of `hpgl_state` (hpgl_state.h).
#pragma once

// A segment from (ax, ay) to (bx, by) in plotter units, the pen `down` or
// up, stored by the line type: pen up or line type 0 only move the stored
// pen; solid lines are stored whole; patterns in dashes and dots. An adaptive
// (negative) line type on a segment of no length stores a dot, as a solid
// line does.
void line_type_segment(double ax, double ay, double bx, double by, int down);

// LT: without a type solid with the standard pattern length; a type of
// magnitude below 7 is taken; a length above 0 (per cent of the P1-P2
// diagonal) is taken, one of 0 or less keeps the length, none restores the
// standard length.
void set_line_type(int has_type, double type, int has_length, double length);

// The most pattern elements one segment is walked through: finer patterns
// than this (absurdly short pattern lengths) are stored as solid lines, which
// is what the pen draws of them anyway.
inline constexpr double LINE_TYPE_MAX_ELEMENTS = 100000;

// All patterned segments of a file together walk at most
// LINE_PATTERN_WORK_BASE + LINE_PATTERN_WORK_PER_BYTE elements for every byte
// read so far, so that a few bytes (a hatch fill drawn in a fine line type)
// cannot store millions of dashes; past that, segments are stored solid,
// with "too many line pattern elements - drawn solid" once per file.
inline constexpr double LINE_PATTERN_WORK_BASE = 1000000;
inline constexpr double LINE_PATTERN_WORK_PER_BYTE = 16;
