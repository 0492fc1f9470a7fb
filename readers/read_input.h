// Buffered character input of the readers: the data file is read in large
// chunks, each byte translated once in place by the definition's character
// set, then handed out one character at a time. Owns the open data file, the
// buffers, the pushback, the BREAK check and the progress figures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum {
  INPUT_CHUNK = 64 * 1024,  // bytes read at a time
  INPUT_PUSHBACK = 4,       // characters that can be put back at once
  INPUT_END = -1,
  INPUT_BLOCK_SCAN = 256,   // characters of a block looked at for its message
};

// Translation of the raw file bytes, by "Character Set".
enum { CHARSET_ASCII = 0, CHARSET_EBCDIC = 1, CHARSET_EIA = 2 };
// The translated character of every byte value for a character set: the
// character-set mapping, then NUL, tab, CR, backspace, form feed and DEL as
// a blank. The input reads a carriage return that is not followed by a line
// feed as a line feed (CR-only line ends); one before a line feed is a blank.
const uint8_t* input_translation(int charset);

struct read_input_state_record {
  int handle = -1;  // DOS file handle of the data file
  int ended = 0;    // the file has been read to its end (and closed)
  int stopped = 0;  // BREAK answered Yes: every further read ends
  int failed = 0;   // a read error ended the file ("error reading" shown)
  int carried_cr = 0;  // a carriage return ended the last chunk read
  int charset = CHARSET_ASCII;
  std::string name;  // the data file's name, for the read-error message
  uint8_t* buffers[2] = {nullptr, nullptr};
  int current = 0;  // buffer being read; the other keeps the chunk before it
  const uint8_t* cur = nullptr;
  size_t pos = 0;
  size_t len = 0;
  size_t prev_len = 0;
  int64_t base = 0;  // file offset of cur[0]
  int64_t length = 0;
  int64_t block_start = 0;
  int pushed = 0;
  int pushback[INPUT_PUSHBACK] = {};
};
// Owned by read_input.cpp; read here only by the inline next_char().
extern read_input_state_record read_input_state;

// Opens the data file for binary reading through the DOS file services (DOS
// names: "\" and any letter case). 1, or 0 when it cannot be opened (also a
// device name or a folder).
int input_open(const char* file_name, int charset);
// Closes the file if it is still open; the buffers stay for the next file.
void input_close();
// Whether the file is still open: the parser stopped before its end.
int input_is_open();
int64_t input_file_length();
int64_t input_bytes_read();
int input_was_stopped();
// Whether a read error ended the file before its end: "error reading "%s""
// has been shown through the message seam (after the disk-error handler,
// when one is installed, answered Fail), and the file is closed.
int input_read_failed();
// The progress figures (bytes read of the file's length) to working().
void input_show_progress();
void input_reset();

// The BREAK check of every reader (the buffered input here and the HPGL
// input): a function that tells whether a key was pressed since the last
// call (and takes the key). Null: no keyboard, never a BREAK. input_reset
// removes it.
void read_key_check_set_hook(int (*key_pressed)());
int read_key_check_hook_is_set();
// The check's answer: 1 when a key was pressed, 0 (also without a check).
int read_key_pressed();

int next_char_refill();
// The next translated character, or INPUT_END at the end of the file (and
// for ever after it, or after a BREAK).
inline int next_char() {
  if (read_input_state.pushed) return read_input_state.pushback[--read_input_state.pushed];
  if (read_input_state.pos < read_input_state.len)
    return read_input_state.cur[read_input_state.pos++];
  return next_char_refill();
}
[[noreturn]] void push_back_overflow();
// Puts one character back in front of the read position.
inline void push_back(int c) {
  if (c == INPUT_END) return;
  if (read_input_state.pushed >= INPUT_PUSHBACK) push_back_overflow();
  read_input_state.pushback[read_input_state.pushed++] = c;
}

// The current block starts at the next character to be read.
inline void input_mark_block_start() {
  read_input_state.block_start =
      read_input_state.base + static_cast<int64_t>(read_input_state.pos) - read_input_state.pushed;
}
// The translated character at file offset `at` while the buffers still
// hold it (the chunk being read and the one before it), else -1.
int input_buffered_at(int64_t at);
// File offset of the next character to be read (pushed-back ones counted
// as not yet read).
inline int64_t input_offset() {
  return read_input_state.base + static_cast<int64_t>(read_input_state.pos) - read_input_state.pushed;
}
// The text of the current block for messages: from its start, leading
// end-of-block characters and line feeds skipped, up to and including its
// end-of-block character (a line feed ending it is not shown), at most `max`
// characters (other line feeds shown as blanks); `out` holds max + 1.
// Only the first INPUT_BLOCK_SCAN characters (after the skipped ones) are
// looked at. Sets *unprintable to the first character in the block that is
// neither printable nor a line feed, else -1. Only buffered data are seen.
void input_block_text(char* out, size_t max, const char* end_chars, int* unprintable);
