// The plotter table: the pen plotter models and paper sizes whose hard-clip
// corners P1 and P2 (in plotter units of 0.025 mm) an HPGL file starts with,
// and that the checkplot writer offers as its HPGL output devices. Constant
// data; it owns nothing that changes.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int PLOTTER_ROWS = 88;
inline constexpr int PLOTTER_MODELS = 10;
inline constexpr int PLOTTER_PAPERS = 15;
inline constexpr int PLOTTER_ROW_BYTES = 12;  // the row's byte image

struct plotter_row {
  uint8_t model;   // index into the model names
  uint8_t expand;  // 1: the "EXPAND" paper setting of the model
  uint8_t paper;   // index into the paper names
  uint8_t spare;
  int16_t p1x, p1y, p2x, p2y;
};

extern const plotter_row hpgl_plotter_table[PLOTTER_ROWS];

// "7090A", "7440/7470A", ... ; "?" out of range.
const char* plotter_model_name(int model);
// "A" ... "Arch.D", "36\" roll", "24\" roll", "11\" roll"; "?" out of range.
const char* plotter_paper_name(int paper);
// The pick-list text of a row: "%s %s(%s size)" with the model, "EXPAND "
// or nothing, and the paper: "7475A (A4 size)", "7580A,B EXPAND (D size)".
// "" for a row out of range. Returns the length written.
int plotter_row_text(int row, char* out, size_t size);
// The row, or row 0 for a number out of range (a damaged setting).
const plotter_row& plotter_row_at(int row);

// The 12-byte image of a row: u8 model, expand, paper, spare, then i16 P1x,
// P1y, P2x, P2y, little-endian.
void encode_plotter_row(const plotter_row& row, uint8_t* image);
