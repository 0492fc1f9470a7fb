// Input of the HPGL reader: the file's raw bytes through a small buffer with
// the BREAK check, the token reader (separators, numbers, ESC ".", PM0-PM2)
// with one token of pushback, the line count, the stop flag, and the error
// report that names the file and the line. Owns the open HPGL file and
// everything read from it.
#pragma once

#include <cstdint>

inline constexpr int HPGL_BUFFER = 2000;      // bytes read at a time
inline constexpr int HPGL_NUMBER_TEXT = 90;   // characters of one number, NUL included

// Opens the data file for binary reading (DOS names); the line count starts
// at 1, nothing is pushed back, the stop flag is clear. 1, or 0 when the file
// cannot be opened.
int hpgl_open(const char* file_name);
void hpgl_close();
int64_t hpgl_file_length();
int64_t hpgl_bytes_read();

// The next byte of the file (0-255), or -1 at its end or after a BREAK.
int hpgl_next_char();
// Reads ahead past separators (and Ctrl-Z): 1 when anything else is left in
// the input (a token pushed back counts), 0 at its end. What was read ahead
// is gone: for the end of a reading.
int hpgl_more_input();
// One byte (or -1) back in front of the read position.
void hpgl_push_char(int c);
// The BREAK check (read_key_check_set_hook in readers/read_input.h) is asked
// after each buffer is read.

// The next token: a character code 0-255 as read, HPGL_NUMBER (the value in
// hpgl_number_value()), HPGL_ESC_DOT, HPGL_PM0-2, or -1 at the end of the
// input or once reading was stopped.
int hpgl_next_token();
// One token back; a pushed back -1 stays in force.
void hpgl_push_back(int token);
// The value of the last number read.
double hpgl_number_value();
// Reads a number: 1 with *value, or 0 with the token pushed back.
int hpgl_read_number(double* value);
// Up to `max` numbers into `values`; how many were read.
int hpgl_read_numbers(double* values, int max);
// Reads past the numbers that follow; how many there were.
int hpgl_skip_numbers();
// Numbers beyond those a command takes (later dialects add parameters) are
// read past, and said so, so that they are not taken for the next command.
void hpgl_extra_numbers(const char* command);

// The HPGL reader's text for a command it cannot make sense of.
inline constexpr char TXT_HPGL_SYNTAX[] = "Syntax error - proceeding";

// The line number for messages (line feeds between tokens counted).
int hpgl_line();

// Reading stops: the interpreter ends at its next command, and a command
// still reading gets "Partial read" and the end of the input.
void hpgl_stop();
int hpgl_stopped();
// The stop flag is cleared (each run of the interpreter starts so).
void hpgl_clear_stop();

// The file name the messages carry.
void hpgl_report_file(const char* file_name);
// One message: "%s(%d): " with the file name and the line number, then the
// message, to the reading's error window and error file.
int hpgl_report(const char* format, ...) __attribute__((format(printf, 1, 2)));

void hpgl_input_reset();
