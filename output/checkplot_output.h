// The output layer of the checkplot writer: one run's state (the file and
// its 2048-byte buffer, the language, the plotter class and number format,
// the pen, the graphics state stack, the software polygon buffer) and the
// path operations, each spelled in PostScript or in the HPGL of the chosen
// plotter's class. Owns `checkplot_state`; used by the shapes and the writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum checkplot_language { LANGUAGE_POSTSCRIPT = 0, LANGUAGE_HPGL = 1 };
// The HPGL capability classes of the plotter models.
enum plotter_class {
  CLASS_NO_ARC = 0,   // chords for arcs, software polygon fill, integers
  CLASS_ARC = 1,      // "AA" arcs, software polygon fill
  CLASS_POLYGON = 2,  // "AA" arcs, "PM"/"FP" polygon mode, "PT" pen thickness
};
// The class of plotter model `model` (0 no-arc, 1-2 arc, 3-9 polygon).
int plotter_model_class(int model);

inline constexpr int OUTPUT_BUFFER_SIZE = 2048;
inline constexpr int OUTPUT_FLUSH_AT = 1968;
inline constexpr int GRAPHICS_STACK_DEPTH = 16;

// One entry of the software polygon buffer: a point reached by a line, or
// by an arc around (cx, cy).
struct polygon_entry {
  int32_t x = 0, y = 0;
  int32_t cx = 0, cy = 0;
  uint8_t arc = 0;
  uint8_t clockwise = 0;
};

struct graphics_entry {
  int32_t width = 0;        // the line width of the shapes
  uint8_t cap = 1;          // 1 round, 0 flat
  int32_t shown_width = -1;  // what the PostScript interpreter was last told (-1: nothing)
  int shown_cap = -1;
};

struct checkplot_state_record {
  FILE* file = nullptr;
  char buffer[OUTPUT_BUFFER_SIZE] = {};
  int used = 0;
  int file_error = 0;

  int language = LANGUAGE_POSTSCRIPT;
  int plotter = CLASS_NO_ARC;
  int integer_output = 0;
  double unit_factor = 0.0001;
  int filled = 1;
  int32_t edge_adjust = 0;
  int32_t pen_width = 300000;
  int ball_stick = 0;

  int32_t pen_x = 0, pen_y = 0;
  int pen_known = 0;  // pen_x, pen_y hold the current point
  int pen_down = 0;
  double fill_angle = 0;

  graphics_entry stack[GRAPHICS_STACK_DEPTH];
  int depth = 0;  // index of the top entry

  std::vector<polygon_entry> polygon;  // the open path of the buffer classes
};
extern checkplot_state_record checkplot_state;

// The number rules: a length in nm times unit_factor, truncated and "%ld"
// with integer_output, else "%f" with trailing "0"s and a final "." taken
// off (1500.000000 -> "1500", 12.340000 -> "12.34").
std::string format_number(int64_t nm);
// A plain value (angle, scale) with the same trailing-zero removal.
std::string format_real(double value);

// Text into the buffer, every "\n" written as "\r\n"; the buffer goes to
// the file when it holds OUTPUT_FLUSH_AT bytes or more.
void emit(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes what is buffered; sets file_error when the file takes it not.
void output_flush();

void move_to(int32_t x, int32_t y);
void line_to(int32_t x, int32_t y);
void stroke();
void path_begin(int32_t x, int32_t y);
void path_line(int32_t x, int32_t y);
// From the pen position around (cx, cy) to (cx + dx, cy + dy).
void path_arc(int32_t cx, int32_t cy, int32_t dx, int32_t dy, int clockwise);
void path_close();
// An arc stroked straight away, outside any path (the arc command from the
// pen position, in every class).
void arc_to(int32_t cx, int32_t cy, int32_t dx, int32_t dy, int clockwise);
void path_fill();
void path_outline();
void set_line_width(int32_t width, int write_it);
void set_line_cap(int cap, int write_it);
void state_push();
void state_pop();

inline const graphics_entry& graphics_top() { return checkplot_state.stack[checkplot_state.depth]; }

// The state as at the start of a run (the file is not closed).
void checkplot_output_reset();
