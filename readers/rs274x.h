// RS-274-X photoplot data: what the parameter blocks (%...%) of a Gerber
// file say in place of the plotter definition, for that file only. Owns the
// extended state of the file being read: units, image transform, polarity,
// the once-per-file reports, region and step-and-repeat bookkeeping live in
// their own modules (rs274x_regions, rs274x_repeat) but start and end here.
#pragma once

#include <cstdint>

// The things a file can ask for that the layer model cannot hold (or holds
// only approximately); each is reported once per file.
enum rs274x_report {
  RSX_CLEAR_POLARITY = 0,   // %LPC
  RSX_NEGATIVE_IMAGE,       // %IPNEG
  RSX_APERTURES_NOT_TURNED, // %IR 90/270 or %MI/%AS: the positions turn, the apertures do not
  RSX_OUT_OF_RANGE,         // the image transform took a point out of range
  RSX_FLASH_IN_REGION,      // D03 between G36 and G37
  RSX_REGION_OPEN,          // end of file inside a region
  RSX_REGION_THIN,          // a region narrower than the fill pen
  RSX_REGION_PEN,           // which entry the regions are filled with
  RSX_REGION_TOO_LARGE,     // more outline points than a region can hold
  RSX_REPEAT_TOO_LARGE,     // a step and repeat beyond the record limit
  RSX_UNSUPPORTED_PARAMETER,// (per code, see below)
  RSX_REPORT_COUNT
};

struct rs274x_image {
  int swap_axes = 0;     // %ASAYBX
  int mirror_a = 0;      // %MI A1: x negated
  int mirror_b = 0;      // %MI B1: y negated
  int rotation = 0;      // %IR: 0, 90, 180 or 270 degrees anticlockwise
  double scale_a = 1;    // %SF
  double scale_b = 1;
  double offset_a = 0;   // %OF, nanometres
  double offset_b = 0;
};

struct rs274x_file_state {
  int extended = 0;       // a parameter block of RS-274-X was seen
  int expected = 0;       // the file's first part holds such blocks (%MO, %ADD, %AM)
  int units = -1;         // %MO: PDF_UNITS_INCH / PDF_UNITS_MM; -1 not given
  int own_list = 0;       // the aperture list was made from this file
  rs274x_image image;
  int transformed = 0;    // the image transform is not the identity
  uint32_t reported = 0;  // bits of rs274x_report already shown
  uint32_t unsupported_reported[4] = {};  // per parameter code, hashed to 128 bits
};
// Owned by rs274x_params.cpp.
extern rs274x_file_state rs274x;

// Reports `text` (kind 1) unless `which` was reported in this file already.
void rs274x_report_once(int which, const char* text);

// Start and end of every Gerber file (called by the word-address parser):
// the end closes an open step and repeat and an open region.
void rs274x_begin_file();
// 1, or 0 when storing failed (reading stops).
int rs274x_end_file();

// The parser met "%" and read `first` (and, when not 0, `second`): 1 when
// the block was an RS-274-X parameter block and has been read through its
// closing "%"; 0 when it is none (both characters are back in the input).
int rs274x_parameter_block(int first, int second);
// The rest of a parameter block after a command ending in "*" (the format
// statement): its other commands, through the closing "%".
void rs274x_parameter_rest();
// After the machine state was set up again (a format change): the units and
// checks the file's parameters asked for.
void rs274x_after_setup();

// Whether the data file is RS-274-X: its first part holds aperture
// definitions or macros (%AD, %AM) or units (%MO). Such a file brings its
// own aperture list.
int rs274x_file_defines_apertures(const char* file_name);

// Units of the file's parameters: nanometres per unit (inch or mm, by %MO,
// else the units in force).
double rs274x_nm_per_unit();

// The image transform applied to a point (rounded, kept in range); the
// linear part only (for step offsets) with `linear`.
void rs274x_transform(double x, double y, int32_t* out_x, int32_t* out_y);
void rs274x_transform_vector(double dx, double dy, double* out_x, double* out_y);
// Whether the transform reverses the sense of arcs (an odd number of
// reflections).
int rs274x_transform_reflects();

// The centre of a quadrant-mode arc (G74) as RS-274-X defines it: of the
// four sign choices of I and J the one whose arc in the given direction
// spans at most 90 degrees and fits both radii best.
void rs274x_quadrant_centre(int64_t* cx, int64_t* cy);

void rs274x_reset();
