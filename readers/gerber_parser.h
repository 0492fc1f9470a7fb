// The word-address parser of photoplotter (Gerber) data, which also carries
// the NC and Quest variants: token dispatch, the G, D and M codes, format
// statements and headers, and at each end of block the execution of what the
// block asked for. Owns the parser's machine state for the file being read.
#pragma once

#include <cstdint>

#include "data/plotter_definition.h"

enum { INTERP_LINEAR = 0, INTERP_CW = 1, INTERP_CCW = 2 };
enum { EXPOSE_OFF = 0, EXPOSE_ON = 1, EXPOSE_FLASH = 2 };
enum { TEXT_OFF = 0, TEXT_DRAWN = 1, TEXT_HIDDEN = 2 };

struct word_address_state_record {
  int32_t origin_x = 0;
  int32_t origin_y = 0;
  int32_t cur_x = 0;
  int32_t cur_y = 0;
  int32_t new_x = 0;
  int32_t new_y = 0;
  int64_t off_i = 0;  // centre offsets of this block, nm
  int64_t off_j = 0;
  double radius = 0;  // NC arc radius R, nm
  int centre_given = 0;
  int interpolation = INTERP_LINEAR;
  int exposure = EXPOSE_OFF;
  int pending = 0;
  int full_circle = 0;
  int incremental = 0;
  int units = PDF_UNITS_INCH;
  reading_scale scale;
  double scale_value = 1;
  int aperture = -1;  // position in the set; -1 none selected yet
  int aperture_code = 0;
  int modal_flash = 0;
  int flash_draw_check = 0;
  int conflicts = 0;
  int text_mode = TEXT_OFF;
  int text_size = 1;
  double text_angle = 0;  // degrees
  int asked_full_circle = 0;
  int radius_circle_reported = 0;  // a full circle given only by R was reported
  int origin_from_block = 0;  // G93 / M64: the block's new position becomes the origin
  int stop = 0;               // reading stops (fatal for the file)
};
// Owned by the gerber_*.cpp files (gerber_parser.cpp defines it).
extern word_address_state_record word_address_state;

// Runs until the end of the file, a fatal error or a "No" to an end-of-data
// question. 1 when the file was read to its end, 0 when it stopped.
int parse_word_address_file();
// The machine state from the definition, as at the start of a file.
void word_address_setup();
// Units for messages and the number scale (G70/G71, RS-274-X %MO).
void word_address_set_units(int units);
// What the block asked for; 1, or 0 when storing a record failed.
int execute_block();
// "no aperture selected - not drawn", or "no tool selected - not drawn" in
// NC data.
void report_nothing_selected();
// A record could not be stored: "out of memory" (kind 1). Returns 0; the
// caller stops reading.
int store_failed();
// X or Y word from the last token (`has_number` 0: a missing number, 0):
// 0, or 1 after "%c value out of range" (reading stops).
int set_x(int has_number);
int set_y(int has_number);
// I or J word: the centre offsets; 0, or 1 when reading stops.
int set_centre_offset(int axis, int has_number);
// The I or J word and its number, with the checks of negative offsets in
// quadrant mode (also Quest's M and N words).
void centre_word(int axis);

// The last number converted to nanometres with the scale (and, when
// `trailing`, the trailing-zero factor). 0 when it does not fit 64 bits.
int scaled_number(int has_number, int trailing, int64_t* nm);

// The D and M words (the letter has been read).
void d_code_word();
// What a D or G code does, the code read.
void d_code_value(int64_t code);
void g_code_value(int64_t code);
// The I or J word with its number read (`has_number` 0: none followed).
void centre_word_value(int axis, int has_number);
// The end of a block (its end character `c`): the block is executed and the
// next begins.
void word_address_end_block(int c);
// A whole plain block (X, Y, I, J, D and the common G words, then "*") read
// straight from the input buffer and executed as the token loop would; 1
// when it was, 0 with nothing read when the block needs the token loop.
int scan_plain_block();
int m_code_word();

// Text mode (G56-G58): draws the characters up to the end of the block.
int read_text_block();

void word_address_reset();
