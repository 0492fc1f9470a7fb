// The compile of a description and the generator that gives the commands
// their meaning. Owns the compiled aperture (the in-memory .CAP image), the
// item table that leads from each record back to its command's text, the
// declared unit, and the generator state the header and commands change:
// scale, mirroring, rotation, pen and mode, current point, width and box.
#pragma once

#include <cstdint>

// Items (records) one compiled aperture can hold.
constexpr int CAP_MAX_ITEMS = 2000;

// Unit codes of the declared unit.
enum unit_code_value { UNIT_MIL = 0, UNIT_MICRON = 1, UNIT_INCH = 2, UNIT_MM = 3 };

// Compiles the NUL-terminated description text into the compiled aperture.
// The compile succeeded when cap_valid (the first header byte) is 0x89,
// that is when no message was shown and at least one record was written.
void compile_description(const char* text);

// The compiled aperture image: CAP_BUFFER_SIZE bytes, header first.
const uint8_t* compiled_aperture();
// Bytes to write as a .CAP file; 0 when the last compile did not succeed.
int cap_length();
// Offset of the end byte that follows the last record.
int code_end();

int item_count();
// Text position of the command that wrote record k (counted from 0).
int item_position(int k);

int unit_code();        // UNIT_MIL ... UNIT_MM; -1 before any declaration
double unit_factor();   // nanometres per declared unit, without a factor
bool units_changed();   // set when a compile declares another unit
void units_changed_clear();

// --- Used by the parser ------------------------------------------------------

// Unit keyword (token code) and its factor (1 when none was given).
void declare_units(int unit_token, double times);
double generator_scale();
void header_start();
void set_mirror_x();
void set_mirror_y();
void set_rotation(double degrees);
void body_start();
void set_pen(bool down);
void set_absolute(bool absolute);
bool pen_is_down();
bool mode_is_absolute();
// The text position recorded with every record written until the next mark.
void mark_command(int position);

// --- Primitive operations (lengths in nanometres, angles in degrees) --------

void plot_to(double x, double y, bool pen, bool absolute);
void draw_arc(double cx, double cy, double sweep, bool absolute, bool pen);
void fill_rectangle(double x, double y, bool absolute);
void fill_circle(double r);
void set_line_weight(double w);
void set_line_ends(int n);

// The current point in nanometres (unrounded).
double current_x();
double current_y();

// True once a record was refused because the compiled aperture is full; the
// compile has failed and loops that keep writing records may stop.
bool generator_full();

// Forgets everything, the declared unit included (as at program start).
void generator_reset();
