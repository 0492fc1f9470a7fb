// Buffered character input: chunked reads, one in-place translation per
// byte, pushback, BREAK check and progress.
#include "readers/read_input.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/dos_files.h"
#include "core/messages.h"

read_input_state_record read_input_state;

namespace {

// EBCDIC code page 500: the 7-bit ASCII character of every byte, 0 where the
// character is not in 7-bit ASCII. 0x6A (broken bar) reads as "|" and 0xBB
// (the code page's own "|") as nothing, as the plotters' data have them.
constexpr uint8_t EBCDIC_500[256] = {
    0x00, 0x01, 0x02, 0x03, 0x00, 0x09, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x00, 0x00, 0x08, 0x00, 0x18, 0x19, 0x00, 0x00, 0x1C, 0x1D, 0x1E, 0x1F,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x17, 0x1B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x06, 0x07,
    0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x14, 0x15, 0x00, 0x1A,
    0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5B, 0x2E, 0x3C, 0x28, 0x2B, 0x21,
    0x26, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5D, 0x24, 0x2A, 0x29, 0x3B, 0x5E,
    0x2D, 0x2F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7C, 0x2C, 0x25, 0x5F, 0x3E, 0x3F,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x3A, 0x23, 0x40, 0x27, 0x3D, 0x22,
    0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x7E, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x7B, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x7D, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x5C, 0x00, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Punched-tape (EIA RS-244) codes; channel 8 (0x80) is the end of a block.
struct eia_code {
  uint8_t code;
  char c;
};
constexpr eia_code EIA_CODES[] = {
    {0x01, '1'}, {0x02, '2'}, {0x13, '3'}, {0x04, '4'}, {0x15, '5'}, {0x16, '6'}, {0x07, '7'},
    {0x08, '8'}, {0x19, '9'}, {0x20, '0'}, {0x61, 'A'}, {0x62, 'B'}, {0x73, 'C'}, {0x64, 'D'},
    {0x75, 'E'}, {0x76, 'F'}, {0x67, 'G'}, {0x68, 'H'}, {0x79, 'I'}, {0x51, 'J'}, {0x52, 'K'},
    {0x43, 'L'}, {0x54, 'M'}, {0x45, 'N'}, {0x46, 'O'}, {0x57, 'P'}, {0x58, 'Q'}, {0x49, 'R'},
    {0x32, 'S'}, {0x23, 'T'}, {0x34, 'U'}, {0x25, 'V'}, {0x26, 'W'}, {0x37, 'X'}, {0x38, 'Y'},
    {0x29, 'Z'}, {0x40, '-'}, {0x70, '+'}, {0x6B, '.'}, {0x3B, ','}, {0x31, '/'}, {0x0B, '%'},
    {0x10, ' '}, {0x3E, '\t'}, {0x7F, 0x7F}, {static_cast<uint8_t>(0x80), '\n'},
};

// The control characters that read as a blank. A carriage return is kept
// by the tables the input works with (`kept_cr`): whether it ends a line
// depends on the character after it.
uint8_t blank_controls(uint8_t c, bool keep_cr) {
  switch (c) {
    case '\r':
      return keep_cr ? c : ' ';
    case 0x00:
    case '\t':
    case '\b':
    case '\f':
    case 0x7F:
      return ' ';
    default:
      return c;
  }
}

struct translation_tables {
  std::array<std::array<uint8_t, 256>, 3> t{};        // a carriage return as a blank
  std::array<std::array<uint8_t, 256>, 3> kept_cr{};  // ... kept for the line-end pass
  translation_tables() {
    for (int keep = 0; keep < 2; ++keep) {
      auto& table = keep ? kept_cr : t;
      for (int b = 0; b < 256; ++b) {
        table[CHARSET_ASCII][b] = blank_controls(static_cast<uint8_t>(b & 0x7F), keep);
        table[CHARSET_EBCDIC][b] = blank_controls(EBCDIC_500[b], keep);
        table[CHARSET_EIA][b] = ' ';
      }
      for (const eia_code& e : EIA_CODES) {
        table[CHARSET_EIA][e.code] = blank_controls(static_cast<uint8_t>(e.c), keep);
      }
    }
  }
};

const translation_tables& tables() {
  static const translation_tables instance;
  return instance;
}

int (*key_check)() = nullptr;

// The ASCII table as arithmetic, so that the compiler can work on many
// bytes at once: most data files are ASCII. Carriage returns are kept. (One
// test per blanked character: written as one condition, the compiler does
// not vectorise it; clang vectorises at -O2 by itself and knows no
// per-function optimize attribute.)
#if defined(__GNUC__) && !defined(__clang__)
#define TARN_VECTORIZE __attribute__((optimize("tree-vectorize")))
#else
#define TARN_VECTORIZE
#endif
TARN_VECTORIZE void translate_ascii(uint8_t* buf, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = buf[i] & 0x7F;
    uint8_t r = c;
    if (c == 0) r = ' ';
    if (c == '\t') r = ' ';
    if (c == '\b') r = ' ';
    if (c == '\f') r = ' ';
    if (c == 0x7F) r = ' ';
    buf[i] = r;
  }
}

void translate(uint8_t* buf, size_t n) {
  if (read_input_state.charset == CHARSET_ASCII) {
    translate_ascii(buf, n);
  } else {
    const uint8_t* t = tables().kept_cr[read_input_state.charset].data();
    for (size_t i = 0; i < n; ++i) buf[i] = t[buf[i]];
  }
}

// Line ends of every kind of system: a carriage return before a line feed
// is a blank (the line feed ends the line), one on its own (old Macintosh
// exports) ends the line itself. `n` characters; the last one is no carriage
// return unless the file ends there.
void settle_carriage_returns(uint8_t* buf, size_t n) {
  uint8_t* const end = buf + n;
  for (uint8_t* p = buf; p < end; ++p) {
    p = static_cast<uint8_t*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
    if (!p) return;
    *p = p + 1 < end && p[1] == '\n' ? ' ' : '\n';
  }
}

void end_input() {
  input_close();
  read_input_state.ended = 1;
  read_input_state.cur = nullptr;
  read_input_state.pos = read_input_state.len = 0;
}

// Up to `count` bytes of the file into `buf`: the count (0 at its end), or -1
// after a read error, which has been reported and ends the reading.
long read_file(uint8_t* buf, size_t count) {
  long n = dos_read(read_input_state.handle, buf, count);
  if (n < 0) {
    message_error(TXT_READ_FAILURE, read_input_state.name.c_str());
    read_input_state.failed = 1;
  }
  return n;
}

}  // namespace

const uint8_t* input_translation(int charset) {
  if (charset < CHARSET_ASCII || charset > CHARSET_EIA) charset = CHARSET_ASCII;
  return tables().t[charset].data();
}

void read_key_check_set_hook(int (*key_pressed)()) { key_check = key_pressed; }
int read_key_check_hook_is_set() { return key_check ? 1 : 0; }
int read_key_pressed() { return key_check && key_check() ? 1 : 0; }

int input_open(const char* file_name, int charset) {
  input_close();
  read_input_state.ended = 0;
  read_input_state.stopped = 0;
  read_input_state.failed = 0;
  read_input_state.carried_cr = 0;
  read_input_state.pos = read_input_state.len = read_input_state.prev_len = 0;
  read_input_state.cur = nullptr;
  read_input_state.base = 0;
  read_input_state.length = 0;
  read_input_state.block_start = 0;
  read_input_state.pushed = 0;
  if (charset < CHARSET_ASCII || charset > CHARSET_EIA) charset = CHARSET_ASCII;
  read_input_state.charset = charset;
  read_input_state.name = file_name ? file_name : "";
  for (uint8_t*& b : read_input_state.buffers) {
    if (!b) b = new uint8_t[INPUT_CHUNK];
  }
  // Data come from files only: a device (CON, PRN, NUL ...) is no data file.
  if (read_input_state.name.empty() || dos_device(read_input_state.name.c_str())) return 0;
  int handle = dos_open(read_input_state.name.c_str(), DOS_READ);
  if (handle < 0) return 0;
  long end = dos_seek(handle, 0, 2);
  if (end < 0 || dos_seek(handle, 0, 0) != 0) {
    dos_close(handle);
    return 0;
  }
  read_input_state.handle = handle;
  read_input_state.length = end;
  return 1;
}

void input_close() {
  if (read_input_state.handle >= 0) dos_close(read_input_state.handle);
  read_input_state.handle = -1;
}

int input_is_open() { return read_input_state.handle >= 0; }
int64_t input_file_length() { return read_input_state.length; }
int64_t input_bytes_read() {
  return read_input_state.base + static_cast<int64_t>(read_input_state.len);
}
int input_was_stopped() { return read_input_state.stopped; }
int input_read_failed() { return read_input_state.failed; }

// The figures go through the 32-bit percentage of working(); large files are
// counted in KB so that done x 100 stays in range.
void input_show_progress() {
  int64_t done = read_input_state.base + static_cast<int64_t>(read_input_state.len);
  int64_t total = read_input_state.length;
  while (total > 20000000) {
    total >>= 10;
    done >>= 10;
  }
  working(static_cast<long>(done), static_cast<long>(total));
}

void input_reset() {
  input_close();
  for (uint8_t* b : read_input_state.buffers) delete[] b;
  read_input_state = read_input_state_record{};
  key_check = nullptr;
}

int next_char_refill() {
  if (read_input_state.ended || read_input_state.stopped || read_input_state.handle < 0) return INPUT_END;
  if (read_key_pressed()) {
    if (ask_yes_no("BREAK - stop reading this file?") == 1) {
      read_input_state.stopped = 1;
      return INPUT_END;
    }
  }
  if (read_input_state.cur) input_show_progress();
  // The chunk just finished stays readable for the text of a block that
  // began in it.
  int next = read_input_state.cur ? 1 - read_input_state.current : read_input_state.current;
  uint8_t* buf = read_input_state.buffers[next];
  // A carriage return at the end of the last chunk waited for the character
  // after it; it begins this one.
  size_t have = 0;
  if (read_input_state.carried_cr) {
    buf[have++] = '\r';
    read_input_state.carried_cr = 0;
  }
  for (;;) {
    long n = read_file(buf + have, INPUT_CHUNK - have);
    if (n < 0) {
      have = 0;
      break;
    }
    if (n == 0) break;
    translate(buf + have, static_cast<size_t>(n));
    have += static_cast<size_t>(n);
    if (buf[have - 1] != '\r') break;
    if (have > 1) {
      read_input_state.carried_cr = 1;
      --have;
      break;
    }
    // A chunk of one carriage return: the character after it is needed.
  }
  if (have == 0) {
    int64_t at = read_input_state.base + static_cast<int64_t>(read_input_state.len);
    end_input();
    read_input_state.base = at;
    return INPUT_END;
  }
  settle_carriage_returns(buf, have);
  if (read_input_state.cur) {
    read_input_state.base += static_cast<int64_t>(read_input_state.len);
    read_input_state.prev_len = read_input_state.len;
  }
  read_input_state.current = next;
  read_input_state.cur = buf;
  read_input_state.len = have;
  read_input_state.pos = 1;
  return buf[0];
}

// More characters put back than the parsers ever need: a fault of the
// parser, not of the data.
void push_back_overflow() { internal_error(61); }

namespace {

// The buffered character at file offset `at`, or -1 when it is not held.
int buffered_at(int64_t at) {
  if (!read_input_state.cur) return -1;
  if (at >= read_input_state.base) {
    int64_t i = at - read_input_state.base;
    return i < static_cast<int64_t>(read_input_state.len) ? read_input_state.cur[i] : -1;
  }
  int64_t prev_base = read_input_state.base - static_cast<int64_t>(read_input_state.prev_len);
  if (at < prev_base) return -1;
  return read_input_state.buffers[1 - read_input_state.current][at - prev_base];
}

}  // namespace

int input_buffered_at(int64_t at) { return buffered_at(at); }

void input_block_text(char* out, size_t max, const char* end_chars, int* unprintable) {
  *unprintable = -1;
  int64_t at = read_input_state.block_start;
  int64_t prev_base = read_input_state.base - static_cast<int64_t>(read_input_state.prev_len);
  if (at < prev_base) at = prev_base;  // the block began before what is held
  auto is_end = [&](int c) { return c != 0 && std::strchr(end_chars, c) != nullptr; };
  int c;
  int64_t lead_stop = at + INPUT_BLOCK_SCAN;
  while (at < lead_stop && (c = buffered_at(at)) >= 0 && (is_end(c) || c == '\n')) ++at;
  size_t n = 0;
  // A block without an end (a flood of one character) is looked at only so
  // far, so that each of its messages costs the same.
  int64_t stop = at + INPUT_BLOCK_SCAN;
  while (at < stop && (c = buffered_at(at)) >= 0) {
    if (*unprintable < 0 && c != '\n' && (c < 0x20 || c > 0x7E)) *unprintable = c;
    ++at;
    if (is_end(c) && c == '\n') break;  // a line end is not shown
    if (n < max) out[n++] = static_cast<char>(c == '\n' ? ' ' : c);
    if (is_end(c)) break;
  }
  out[n] = 0;
}
