// The display set-up dialogs of the configuration menus: the graphics
// adapter type (with the BIOS registers of the custom board), the pixel
// aspect calibration, and the colour chooser. They change the display state
// at once; saving it is the caller's business.
#pragma once

#include <cstdint>

extern const char* const TXT_DISPLAY_HELP;    // "Select a new graphics adapter type"
extern const char* const TXT_REGISTERS_HELP;  // "consult your video adaptor manual for initialization values"
extern const char* const TXT_VGA_ASPECT;      // "VGA is assumed to have 1:1 aspect ratio"
extern const char* const TXT_ASPECT_HELP;     // "Use the {up-down arrow keys} until the box is square, then press {Enter}"
extern const char* const TXT_COLOR_TITLE;     // "set color..."
extern const char* const TXT_COLOR_HELP;

enum {
  COLOR_PALETTE_SIZE = 16,
  COLOR_FIRST_ROW = 1,  // the rows lettered A to L
  COLOR_LAST_ROW = 12,
};
// The colour values in the order the chooser knows them.
extern const uint8_t COLOR_PALETTE[COLOR_PALETTE_SIZE];

// The display type menu at text row, column with `current` selected: the
// type chosen (put in force with display_choose_type and
// display_compute_geometry; the custom type first asks for its AX and BX
// registers), or `current` after Esc or when no window could be opened.
// The caller enters graphics again.
int display_menu(int row, int column, int current);
// The custom board's registers form alone: 1 changed, 0 unchanged, -1 Esc
// (the registers as they were).
int display_registers_form();

// The aspect calibration on the graphics page: 1 a new ratio was set (or
// the type needs none: VGA and above are 1:1), 0 cancelled or no page to
// calibrate on. The caller redraws.
int aspect_calibrate();
// The box it starts with: width screen_width / 2, height that times the
// aspect ratio (truncated).
void aspect_box_start(int* width, int* height);

// The colour chooser at text row, column: the colour value chosen, or
// `current` after Esc or when no window could be opened.
int color_pick(int row, int column, int current);
// The chooser's row of a colour value (1-12).
int color_row_of(int value);
