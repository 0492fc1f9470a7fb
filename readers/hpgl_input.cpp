// HPGL input: raw bytes, tokens, the stop flag and the error report.
#include "readers/hpgl_input.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos_files.h"
#include "readers/hpgl_state.h"
#include "readers/read_completeness.h"
#include "readers/read_errors.h"
#include "core/messages.h"

namespace {

// Marks an empty pushback slot. It has to differ from -1, because -1 (end of input) can itself be
// pushed back.
constexpr int NO_TOKEN = -2;
constexpr char TXT_PARTIAL_READ[] = "Partial read";
constexpr char TXT_BAD_PM[] = "Bad argument to PM";
constexpr char TXT_NUMBER_TOO_LONG[] = "Number too long - skipped";
constexpr double NUMBER_LIMIT = 2147483647.0;
constexpr int ESC = 27;
constexpr int CTRL_Z = 26;

// Two pushback slots work at different levels: pushed_char is served by hpgl_next_char,
// pushed_token by hpgl_next_token and hpgl_more_input. A -1 in pushed_token is sticky and ends
// token reading until the next open or reset.
struct hpgl_input_state {
  int handle = -1;
  int ended = 0;
  int break_taken = 0;
  int read_failed = 0;  // a read error ended the file
  int64_t length = 0;
  int64_t bytes_read = 0;
  // One byte of room in front of the buffer for a byte put back.
  uint8_t room[1 + HPGL_BUFFER] = {};
  // pos equal to len means the buffer is used up, so starting both at 1 makes the first byte
  // request go to refill.
  int pos = 1;
  int len = 1;
  int pushed_char = NO_TOKEN;
  int pushed_token = NO_TOKEN;
  double number = 0;
  int line = 1;
  int stop = 0;
  int (*key_check)() = nullptr;
  std::string file_name;  // for the error report
  std::string open_name;  // the file as opened
};

hpgl_input_state in;

void show_progress() {
  working(static_cast<long>(in.bytes_read), static_cast<long>(in.length));
}

// Loads the next buffer and returns its first byte, or -1. Once ended is set no further read is
// tried, so a caller may keep asking past the end.
int refill() {
  if (in.handle < 0 || in.ended) return -1;
  show_progress();
  long n = dos_read(in.handle, in.room + 1, HPGL_BUFFER);
  if (n < 0) {
    // A read error is no end of the file: reading stops, and the layer
    // keeps only what was read if the user wants the partial plot.
    message_error(TXT_READ_FAILURE, in.open_name.c_str());
    in.read_failed = 1;
    in.ended = 1;
    hpgl_stop();
    return -1;
  }
  if (n == 0) {
    in.ended = 1;
    return -1;
  }
  in.bytes_read += n;
  in.pos = 1;
  in.len = 1 + static_cast<int>(n);
  if (in.key_check && in.key_check()) {
    if (ask_yes_no("BREAK - stop reading this file?") == 1) {
      // What was read is kept and the file counts as read, but not completely.
      in.break_taken = 1;
      in.ended = 1;
      mark_reading_incomplete();
      // Drops the buffer just loaded and leaves a -1 that the token reader never consumes. A
      // number that was being collected across the buffer edge still comes back; the token after
      // it is the end.
      in.pos = in.len;
      hpgl_push_back(-1);
      return -1;
    }
  }
  return in.room[in.pos++];
}

bool is_separator(int c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r' || c == ';' || c == '!';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The number starting with `first`: its characters are collected while they
// are digits or points (line ends inside are passed over). A number too long
// for the buffer is reported and the next token is read instead.
int read_number(int first) {
  char text[HPGL_NUMBER_TEXT];
  int n = 0;
  bool decimal = first == '.';
  bool too_long = false;
  text[n++] = static_cast<char>(first);
  for (;;) {
    int c = hpgl_next_char();
    if (c == '\r' || c == '\n') continue;
    if (!is_digit(c) && c != '.') {
      hpgl_push_char(c);
      break;
    }
    if (c == '.') decimal = true;
    // One place is kept for the NUL, so 89 characters fit and the 90th sets too_long. Collecting
    // goes on regardless, so that the tail of the digits is not read as another number.
    if (n < HPGL_NUMBER_TEXT - 1) {
      text[n++] = static_cast<char>(c);
    } else {
      too_long = true;
    }
  }
  text[n] = '\0';
  if (too_long) {
    hpgl_report("%s", TXT_NUMBER_TOO_LONG);
    mark_reading_incomplete();
    return hpgl_next_token();
  }
  // A sign is accepted only as the first character, so "10-5" gives 10 and then -5. Integers
  // beyond 64 bits saturate in strtoll, and the limits below then bring them into range:
  // 9999999999 becomes 2147483647.
  double value = decimal ? std::strtod(text, nullptr)
                         : static_cast<double>(std::strtoll(text, nullptr, 10));
  if (!(value == value)) value = 0;
  if (value > NUMBER_LIMIT) value = NUMBER_LIMIT;
  if (value < -NUMBER_LIMIT) value = -NUMBER_LIMIT;
  in.number = value;
  return HPGL_NUMBER;
}

}  // namespace

// Clears everything left from an earlier file, including a sticky -1, but keeps the key check and
// the file name used in messages.
int hpgl_open(const char* file_name) {
  hpgl_close();
  in.ended = 0;
  in.break_taken = 0;
  in.read_failed = 0;
  in.length = 0;
  in.bytes_read = 0;
  in.pos = in.len = 1;
  in.pushed_char = NO_TOKEN;
  in.pushed_token = NO_TOKEN;
  in.number = 0;
  in.line = 1;
  in.stop = 0;
  in.open_name = file_name ? file_name : "";
  int handle = dos_open(in.open_name.c_str(), DOS_READ);
  if (handle < 0) return 0;
  // The length comes from seeking to the end and back. The handle is stored only after both seeks
  // succeed; on failure it is closed here and the state holds no open file.
  long end = dos_seek(handle, 0, 2);
  if (end < 0 || dos_seek(handle, 0, 0) != 0) {
    dos_close(handle);
    return 0;
  }
  in.handle = handle;
  in.length = end;
  return 1;
}

// May be called repeatedly, since the handle becomes -1. Length and byte count stay available
// afterwards.
void hpgl_close() {
  if (in.handle >= 0) dos_close(in.handle);
  in.handle = -1;
}

int64_t hpgl_file_length() { return in.length; }
int64_t hpgl_bytes_read() { return in.bytes_read; }

// Takes the byte put back first, then the buffer, then a refill. A pushed -1 is delivered once,
// unlike a pushed -1 token.
int hpgl_next_char() {
  if (in.pushed_char != NO_TOKEN) {
    int c = in.pushed_char;
    in.pushed_char = NO_TOKEN;
    return c;
  }
  if (in.pos < in.len) return in.room[in.pos++];
  return refill();
}

// There is a single slot: a second push before the next read replaces the first.
void hpgl_push_char(int c) { in.pushed_char = c; }

int hpgl_more_input() {
  if (in.pushed_token != NO_TOKEN) return in.pushed_token >= 0 ? 1 : 0;
  for (int c = hpgl_next_char(); c >= 0; c = hpgl_next_char()) {
    if (!is_separator(c) && c != CTRL_Z) return 1;
  }
  return 0;
}

int hpgl_next_token() {
  if (in.pushed_token != NO_TOKEN) {
    int t = in.pushed_token;
    if (t != -1) in.pushed_token = NO_TOKEN;
    return t;
  }
  if (in.stop) {
    hpgl_report("%s", TXT_PARTIAL_READ);
    // Keeps the end in force, so "Partial read" is reported once and later calls return -1
    // silently, even if the stop flag is cleared meanwhile.
    in.pushed_token = -1;
    return -1;
  }
  for (;;) {
    int c = hpgl_next_char();
    while (is_separator(c)) {
      if (c == '\n') ++in.line;
      c = hpgl_next_char();
    }
    if (c < 0) return -1;
    if (is_digit(c) || c == '+' || c == '-' || c == '.') return read_number(c);
    if (c == ESC) {
      int d = hpgl_next_char();
      if (d == '.') return HPGL_ESC_DOT;
      hpgl_push_char(d);
      return ESC;
    }
    // PM is recognised here as one token with its digit. "PU" yields 'P' with 'U' put back, while
    // "PM1" yields HPGL_PM1. For "PM;" the error is reported, the ';' goes back and scanning
    // continues with the next token.
    if (c == 'P') {
      int d = hpgl_next_char();
      if (d != 'M') {
        hpgl_push_char(d);
        return 'P';
      }
      int e = hpgl_next_char();
      if (e == '0') return HPGL_PM0;
      if (e == '1') return HPGL_PM1;
      if (e == '2') return HPGL_PM2;
      hpgl_report("%s", TXT_BAD_PM);
      hpgl_push_char(e);
      continue;
    }
    return c;
  }
}

void hpgl_push_back(int token) {
  if (in.pushed_token == -1) return;
  in.pushed_token = token;
}

double hpgl_number_value() { return in.number; }

// On failure *value is untouched, so callers can preset a default before the call.
int hpgl_read_number(double* value) {
  int t = hpgl_next_token();
  if (t != HPGL_NUMBER) {
    hpgl_push_back(t);
    return 0;
  }
  *value = in.number;
  return 1;
}

int hpgl_line() { return in.line; }

// The incomplete mark is set along with the flag, and hpgl_clear_stop does not take it back.
void hpgl_stop() {
  in.stop = 1;
  mark_reading_incomplete();
}
int hpgl_stopped() { return in.stop; }
void hpgl_clear_stop() { in.stop = 0; }

void hpgl_set_key_check(int (*key_pressed)()) { in.key_check = key_pressed; }

void hpgl_report_file(const char* file_name) { in.file_name = file_name ? file_name : ""; }

// The formatted text is cut at 255 characters; the file name and line in front of it are added
// afterwards and are not limited.
int hpgl_report(const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  std::string window = in.file_name + "(" + std::to_string(in.line) + "): " + message;
  std::string file = "\n " + window;
  read_errors_show_line(window.c_str(), file.c_str());
  return 1;
}

// Closing must come first, since the fresh state overwrites the handle. Unlike hpgl_open this also
// drops the key check and the message file name.
void hpgl_input_reset() {
  hpgl_close();
  in = hpgl_input_state{};
}

// Stops at `max` without looking further, so surplus numbers remain for hpgl_extra_numbers.
// Entries past the returned count are not written.
int hpgl_read_numbers(double* values, int max) {
  int n = 0;
  while (n < max && hpgl_read_number(&values[n])) ++n;
  return n;
}

int hpgl_skip_numbers() {
  int n = 0;
  double v;
  while (hpgl_read_number(&v)) ++n;
  return n;
}

void hpgl_extra_numbers(const char* command) {
  if (hpgl_skip_numbers() > 0) hpgl_report("Ignoring extra numbers of \"%s\"", command);
}
