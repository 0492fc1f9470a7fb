// The value editors of the forms: whole numbers (decimal and hexadecimal),
// real numbers and the choice cycler. Each edits one value in place at a
// screen position through the line editor, redraws it and hands back the
// key that ended the edit.
#pragma once

#include <string>

#include "ui/color_roles.h"

// Whole numbers in |width| characters (0: up to 10 digits, 11 with the
// sign); a width of 0 or below edits and redraws the number zero-padded to
// -width. The value typed; an empty text is 0, a number beyond the type is
// cut to its largest value. `role` is the colour of the value.
unsigned long edit_unsigned(int row, int column, unsigned long value, int* key, int width, const int* exit_keys,
                            int role = ROLE_VALUE);
long edit_long(int row, int column, long value, int* key, int width, const int* exit_keys, int role = ROLE_VALUE);
unsigned long edit_hex(int row, int column, unsigned long value, int* key, int width, const int* exit_keys,
                       int role = ROLE_VALUE);

// A real number shown with `decimals` decimals in a field of integer
// digits + decimals + 1 characters (decimals + 2 without integer digits).
// The old value stays exactly unless its text was changed.
double edit_real(int row, int column, double value, int* key, int integer_digits, int decimals,
                 const int* exit_keys, int role = ROLE_VALUE);
// The field width of a real number, and the text the real editor starts
// from: no leading "0", no trailing blanks, no trailing zeros after the
// first decimal.
int real_field_width(int integer_digits, int decimals);
std::string real_edit_text(double value, int integer_digits, int decimals);

// The choice cycler: the current choice in role 4, padded to the longest.
// Space or the right button steps to the next choice, a letter picks the
// last choice beginning with it; both end the edit unless `stay`. Esc puts
// the first choice back and ends, an exit key ends. The index chosen.
int choice_cycle(int row, int column, int count, int current, const char* const* choices, int* key,
                 const int* exit_keys, int stay, int role = ROLE_VALUE);

// "Press space bar, ClickRight, or type first letter"
extern const char* const TXT_CHOICE_HELP;
