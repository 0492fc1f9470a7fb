// The HPGL interpreter's state for the file being read: current position and
// coordinate mode, pen, line type, plot window P1/P2 and user scale,
// rotation, input window, chord tolerance, fill and label settings, and the
// three positions of the pen motion. Owned by hpgl_state.cpp; the
// interpreter's modules read and change the fields directly, the defaults of
// IN and DF come from hpgl_defaults().
#pragma once

#include <cstdint>

// Tokens of hpgl_next_token() beyond the character codes 0-255.
enum hpgl_token {
  HPGL_END = -1,
  HPGL_NUMBER = 257,
  HPGL_ESC_DOT = 258,
  HPGL_PM0 = 259,
  HPGL_PM1 = 260,
  HPGL_PM2 = 261,
};

inline constexpr double HPGL_UNIT_NM = 25000.0;       // one plotter unit, 0.025 mm
inline constexpr double HPGL_UNITS_ADJUST = 1.016;    // 0.001" per unit: the unit divided by this
inline constexpr int HPGL_SOLID = 7;                  // line type of a solid line
inline constexpr double HPGL_PATTERN_LENGTH = 0.04;   // of the P1-P2 diagonal
inline constexpr double HPGL_PEN_THICKNESS = 12.0;    // plotter units (0.3 mm)
inline constexpr double HPGL_ARC_TOLERANCE_DEG = 5.0; // an arc without a tolerance
inline constexpr int HPGL_USER_GAPS = 20;
inline constexpr int HPGL_ETX = 3;                    // the label terminator of IN

enum { CHORD_ANGLE = 0, CHORD_DEVIATION = 1 };

struct hpgl_state_record {
  // Current position in user units, and how coordinates are taken.
  double x = 0;
  double y = 0;
  int absolute = 1;  // PA (1) or PR (0)
  int pen_down = 0;
  int pen_position = 0;  // pen number - 1 of the last SP: the aperture position

  // Line type and the pattern walk.
  int line_type = HPGL_SOLID;
  double pattern_length = HPGL_PATTERN_LENGTH;  // fraction of the P1-P2 diagonal
  double pattern_phase = 0;    // fraction of the pattern already used
  int phase_at_boundary = 0;   // the element boundary at the phase has been acted on

  // Plot window (plotter units) and user scale: plotter = user x scale + offset.
  double p1x = 0, p1y = 0, p2x = 1, p2y = 1;
  double diagonal = 1;
  int user_scale = 0;
  double sc_xmin = 0, sc_xmax = 1, sc_ymin = 0, sc_ymax = 1;  // the numbers of SC
  double x_scale = 1, y_scale = 1;
  double x_offset = 0, y_offset = 0;
  int rotated = 0;  // RO 90: stored points are turned by 90 degrees

  // Input window (plotter units, x0 <= x1, y0 <= y1).
  int window_on = 0;
  double wx0 = 0, wy0 = 0, wx1 = 0, wy1 = 0;

  // Chords: the CT mode, and the tolerance of the last arc with its own mode.
  int chord_mode = CHORD_ANGLE;
  int tolerance_mode = CHORD_ANGLE;
  double chord_tolerance = 0;  // radians, or user units

  int polygon_mode = 0;
  double pen_thickness = HPGL_PEN_THICKNESS;  // plotter units

  // Fill settings.
  int fill_type = 1;
  double fill_spacing = -1;  // <= 0: the pen thickness
  double fill_angle = 0;     // degrees
  double user_gaps[HPGL_USER_GAPS] = {};
  int user_gap_count = 0;

  // Label settings the commands need to be read correctly.
  double label_origin_x = 0, label_origin_y = 0;
  double line_count = 0;
  int terminator = HPGL_ETX;
  int symbol_mode = 0;
  int symbol = 0;

  // Pen motion: the end of the last segment handed to the line-type stage
  // (plotter units) with its pen state, whether the pen stands outside the
  // input window, where the pen was last lowered (user units), and where the
  // stored pen stands (nanometres).
  double last_x = 0, last_y = 0;
  int last_pen = 0;
  int outside = 0;
  double down_x = 0, down_y = 0;
  int down_valid = 0;
  int32_t stored_x = 0, stored_y = 0;

  // The file.
  int layer = -1;
  double nm_per_unit = HPGL_UNIT_NM;
  int64_t fill_work = 0;  // spent by the fills of this file (hatch_polygons)
  int64_t pattern_work = 0;  // pattern elements walked in this file (line types)
  int pattern_reported = 0;  // "too many line pattern elements" said
};
// Owned by hpgl_state.cpp.
extern hpgl_state_record hpgl_state;

// The IN (1) or DF (0) defaults; IN also takes P1 and P2 from the plotter
// table row of the settings. Either lifts the pen.
void hpgl_defaults(int reset_window);

// A number as an integer for the commands that need one: nearest, halves
// towards zero, kept within the 32-bit range.
int32_t hpgl_integer(double value);
// The same kept as a double.
double hpgl_round(double value);

// Everything back to the start of a file, on no layer.
void hpgl_state_reset();
