// Checkplots: the selected layers written as a pen-plot (HPGL for one of the
// plotter table's entries) or as PostScript, every pad as the outline of its
// aperture and every trace as the outline of the area it sweeps, filled or
// open as the screen draws them. The form and the batch tool gather the
// parameters and call write_checkplot. Owns the Ctrl Break and closing-tone
// hooks of the writer; the per-run state lives in checkplot_output.cpp.
#pragma once

#include <cstdint>

#include "data/layer_table.h"

extern const char* const TXT_OPEN_OUTPUT_FAILED;  // "Failed to open output file \"%s\""

// The checkplot settings (kept by the configuration between runs).
struct checkplot_settings {
  uint8_t output_plotter = 0;  // 0 PostScript; 1-88 the plotter-table entry
  uint8_t output_style = 0;    // 0 Normal (filled), 1 Transparent, 2 Ball&Stick
  uint8_t edge_adjust_on = 0;  // shrink the shapes by the pen width (HPGL)
  int32_t pen_width = 300000;  // nm; <= 0 is taken as 0.3 mm
  double x_scaling = 1.0;      // output scale per axis; 0 is taken as 1
  double y_scaling = 1.0;
};
inline constexpr int32_t CHECKPLOT_DEFAULT_PEN = 300000;
inline constexpr int CHECKPLOT_DEVICES = 89;  // PostScript and the 88 table entries

// `settings` with its damaged or unset values replaced: a pen width <= 0 by
// 0.3 mm, a scale of 0 by 1, a plotter or style out of range by 0.
checkplot_settings checkplot_settings_sound(const checkplot_settings& settings);

// Writes the layers of `selection` (0-based; those without data are left
// out) to `file_name`: `kinds[0]` pads, `kinds[1]` traces. 0 written; 1
// after "Failed to open output file \"%s\"", or after "disk full or other
// error writing \"%s\"" when a write failed or Ctrl Break stopped it (the
// trailer is still written and the file closed). The closing tone sounds
// after a good run. Every layer's list or rack must be loaded for its items
// to be written; an item whose aperture is invisible, or a custom one
// without its image, is left out.
int write_checkplot(const checkplot_settings& settings, const char* file_name,
                    const bool selection[LAYER_COUNT], const int kinds[2]);

// The Ctrl Break poll of a running checkplot (after every record): non-zero
// when a break is pending. Null: never broken.
void checkplot_break_set_hook(int (*break_pending)());
int checkplot_break_hook_is_set();
// The short tone after a checkplot was written (the toolkit's beep 0). Null:
// no tone.
void checkplot_tone_set_hook(void (*tone)());
int checkplot_tone_hook_is_set();

// Test support: the hooks unset and the writer's state as at start.
void checkplot_reset();
