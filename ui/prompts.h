// Prompts for a line of text and for a number, each in a small centred
// window with a one-row editor, ended by Enter or cancelled by Esc.
#pragma once

// The prompt on the first row and an editor of `length` characters (any
// character) on the second, starting from what `buffer` holds; `buffer`
// has room for `length` + 1 bytes. 1 with the text in `buffer`, or -1 for
// Esc (the buffer unchanged).
int prompt_text(const char* prompt, char* buffer, int length);
// motarnex: the title, and `width` digits (at most 9) starting from
// `initial` (none for -1); the help line shows `help`, or a default text.
// The number typed (0 for none), or -1 for Esc.
long prompt_number(const char* title, const char* help, int width, long initial);

// The default help text of prompt_number.
extern const char* const TXT_NUMBER_HELP;
