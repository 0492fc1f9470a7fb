// The key-name table and the two directions of the script codec.
#include "ui/keyfile_codec.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/byte_image.h"

namespace {

// Translates keystroke files between their stored form, 16-bit words with captions as NUL-ended
// bytes, and a readable script. Compiling moves one cursor through the script, skips blanks and
// turns one item at a time into bytes; the first fault stops it, and its message and line come
// back through the reader. Showing walks the bytes, gathers printable characters into quoted texts
// and writes the other items as names or commands. Both directions use the same name table, so a
// key name that is shown compiles back to the same code.
enum { MOTION = 134, CAPTION = 135, SNAPSHOT = 136, PAUSE = 137 };

struct key_name {
  const char* name;
  int code;
};

// Keys with names of their own; the rest are built from the families below.
constexpr key_name NAMED[] = {
    {"Enter", 13},   {"Esc", 27},    {"Tab", 9},     {"Backspace", 8}, {"CtrlEnter", 159},
    {"Space", 32},   {"Up", -72},    {"Down", -80},  {"Left", -75},    {"Right", -77},
    {"Home", -71},   {"End", -79},   {"PgUp", -73},  {"PgDn", -81},    {"Ins", -82},
    {"Del", -83},    {"Ctrl-H", 132}, {"Ctrl-I", 131}, {"Ctrl-M", 133}, {"Alt-Minus", -130},
};

// Scan codes of A-Z on the PC keyboard.
constexpr int LETTER_SCAN[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// F1-F10 and F11-F12 per modifier: none, Shift, Ctrl, Alt.
constexpr const char* F_PREFIX[4] = {"", "Shift-", "Ctrl-", "Alt-"};
// The ten keys of a row have consecutive scan codes: Shift-F3 is 0x54 + 2 = 0x56, giving code -86.
constexpr int F1_SCAN[4] = {0x3B, 0x54, 0x5E, 0x68};
constexpr int F11_SCAN[4] = {0x85, 0x87, 0x89, 0x8B};

// Every name and its code, in the order show prefers them.
const std::vector<key_name>& all_names() {
  // Built at the first call and kept for the whole run, since the names handed out point into
  // `texts`.
  static std::vector<key_name> table;
  static std::vector<std::string> texts;
  if (!table.empty()) return table;
  texts.reserve(200);
  auto add = [](const std::string& text, int code) {
    texts.push_back(text);
    table.push_back({nullptr, code});
  };
  for (const key_name& k : NAMED) add(k.name, k.code);
  for (int m = 0; m < 4; ++m) {
    for (int i = 0; i < 10; ++i) add(std::string(F_PREFIX[m]) + "F" + std::to_string(i + 1), -(F1_SCAN[m] + i));
    for (int i = 0; i < 2; ++i) add(std::string(F_PREFIX[m]) + "F" + std::to_string(i + 11), -(F11_SCAN[m] + i));
  }
  for (int i = 0; i < 26; ++i) {
    const int code = i + 1;
    // 8, 9 and 13 already belong to Backspace, Tab and Enter; Ctrl-H, Ctrl-I and Ctrl-M have codes
    // of their own in NAMED.
    if (code != 8 && code != 9 && code != 13) add(std::string("Ctrl-") + static_cast<char>('A' + i), code);
  }
  for (int i = 0; i < 26; ++i) add(std::string("Alt-") + static_cast<char>('A' + i), -LETTER_SCAN[i]);
  // Alt-1 is 0x78 and Alt-9 is 0x80, so Alt-0 follows the nine as 0x81.
  for (int d = 1; d <= 9; ++d) add("Alt-" + std::to_string(d), -(0x77 + d));
  add("Alt-0", -0x81);
  // The pointers are taken after the last add, because a growing vector may move its strings and
  // leave earlier pointers dangling.
  for (size_t i = 0; i < table.size(); ++i) table[i].name = texts[i].c_str();
  return table;
}

bool text_character(int code) { return code >= 32 && code <= 126; }

void append_escaped(std::string* out, const std::string& text) {
  *out += '"';
  // Read as unsigned so that a byte such as 0xE9 is written \xE9; a negative char would be widened
  // to more hex digits.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += static_cast<char>(c);
    } else if (c >= 32 && c <= 126) {
      *out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      *out += hex;
    }
  }
  *out += '"';
}

// ---- compiling --------------------------------------------------------

struct script_reader {
  // A reference, so the script must outlive the reader.
  const std::string& text;
  size_t at = 0;
  // Raised only by skip_blanks: a word stops before a newline and a string may not contain one.
  int line = 1;
  std::string error;
};

void skip_blanks(script_reader& r) {
  while (r.at < r.text.size()) {
    const char c = r.text[r.at];
    // The comment's newline is left for the next turn of the loop, which counts it.
    if (c == '#') {
      while (r.at < r.text.size() && r.text[r.at] != '\n') ++r.at;
    } else if (c == '\n') {
      ++r.line;
      ++r.at;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++r.at;
    } else {
      return;
    }
  }
}

// The next word: up to a blank, a quote or a comment.
std::string next_word(script_reader& r) {
  const size_t start = r.at;
  while (r.at < r.text.size()) {
    const char c = r.text[r.at];
    // A quote also ends a word, so Enter"abc" is read as two items. The cast is needed because
    // isspace is undefined for negative values.
    if (std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '#') break;
    ++r.at;
  }
  return r.text.substr(start, r.at - start);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted string at r.at (the opening quote); false with r.error set.
bool read_string(script_reader& r, std::string* out) {
  ++r.at;
  for (;;) {
    if (r.at >= r.text.size() || r.text[r.at] == '\n') {
      r.error = "the text has no closing quote";
      return false;
    }
    char c = r.text[r.at++];
    if (c == '"') return true;
    if (c != '\\') {
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
        r.error = "only printable ASCII in quotes; write other characters as \\xHH";
        return false;
      }
      *out += c;
      continue;
    }
    if (r.at >= r.text.size()) {
      r.error = "the text has no closing quote";
      return false;
    }
    c = r.text[r.at++];
    if (c == '"' || c == '\\') {
      *out += c;
    } else if (c == 'x' && r.at + 1 < r.text.size() && hex_digit(r.text[r.at]) >= 0 &&
               hex_digit(r.text[r.at + 1]) >= 0) {
      // Two hex digits make one byte: \x41 is 4 * 16 + 1 = 65, the letter A.
      const int value = hex_digit(r.text[r.at]) * 16 + hex_digit(r.text[r.at + 1]);
      r.at += 2;
      // A NUL inside a caption would end it early in the stored bytes.
      if (value == 0) {
        r.error = "\\x00 cannot be in a text";
        return false;
      }
      *out += static_cast<char>(value);
    } else {
      r.error = std::string("unknown escape \\") + c + " (use \\\", \\\\ or \\xHH)";
      return false;
    }
  }
}

// A whole number within [low, high] as the next word.
bool read_number(script_reader& r, const char* what, long low, long high, long* value) {
  const int line = r.line;
  skip_blanks(r);
  std::string word;
  // The number must stand on the same line as its item. If skip_blanks has moved on to a later
  // line, the count is set back so the error names the item's line.
  if (r.line == line && r.at < r.text.size())
    word = next_word(r);
  else
    r.line = line;  // the number is missing: the fault is on the item's line
  char* end = nullptr;
  const long v = word.empty() ? 0 : std::strtol(word.c_str(), &end, 10);
  // The whole word must be used up, so "12x" is refused. A number too big for long is clamped by
  // strtol and then fails the range check.
  if (word.empty() || *end != '\0') {
    r.error = std::string(what) + " needs a whole number" + (word.empty() ? "" : ", not \"" + word + "\"");
    return false;
  }
  if (v < low || v > high) {
    r.error = std::string(what) + " " + word + " is out of range " + std::to_string(low) + " to " +
              std::to_string(high);
    return false;
  }
  *value = v;
  return true;
}

void put_word(std::vector<uint8_t>* out, long value) {
  // Keeps the low 16 bits, so -72 is stored as 0xFFB8 and reads back as -72.
  uint8_t bytes[2];
  put_u16(bytes, static_cast<uint16_t>(value & 0xFFFF));
  out->push_back(bytes[0]);
  out->push_back(bytes[1]);
}

bool compile_item(script_reader& r, std::vector<uint8_t>* out) {
  // Needs r.at on a character that is not blank; keyfile_compile sees to that by calling
  // skip_blanks first.
  if (r.text[r.at] == '"') {
    std::string text;
    if (!read_string(r, &text)) return false;
    // Typed text takes a word per character, a caption a byte: "Hi" gives 4 bytes, while caption
    // "Hi" gives 2 + 2 + 1 = 5.
    for (unsigned char c : text) put_word(out, c);
    return true;
  }
  const std::string word = next_word(r);
  long a = 0, b = 0;
  if (strcasecmp(word.c_str(), "key") == 0) {
    if (!read_number(r, "key", -32768, 32767, &a)) return false;
    // These codes are followed by operands in the file; written bare, they would make the next
    // keys be read as operands. Snapshot has none, so key 136 is allowed.
    if (a == MOTION || a == CAPTION || a == PAUSE) {
      r.error = "key " + std::to_string(a) + " is a command: write it with move, caption or pause";
      return false;
    }
    put_word(out, a);
  } else if (strcasecmp(word.c_str(), "move") == 0) {
    if (!read_number(r, "move", -32768, 32767, &a) || !read_number(r, "move", -32768, 32767, &b))
      return false;
    put_word(out, MOTION);
    put_word(out, a);
    put_word(out, b);
  } else if (strcasecmp(word.c_str(), "pause") == 0) {
    if (!read_number(r, "pause", 0, 65535, &a)) return false;
    put_word(out, PAUSE);
    put_word(out, a);
  } else if (strcasecmp(word.c_str(), "snapshot") == 0) {
    put_word(out, SNAPSHOT);
  } else if (strcasecmp(word.c_str(), "caption") == 0) {
    const int line = r.line;
    skip_blanks(r);
    if (r.line != line || r.at >= r.text.size() || r.text[r.at] != '"') {
      r.line = line;
      r.error = "caption needs a quoted text";
      return false;
    }
    std::string text;
    if (!read_string(r, &text)) return false;
    put_word(out, CAPTION);
    for (char c : text) out->push_back(static_cast<uint8_t>(c));
    out->push_back(0);
  } else {
    int code = 0;
    // Names are tried after the command words, and both ignore case.
    if (!keyfile_name_code(word, &code)) {
      r.error = "unknown key name \"" + word + "\"";
      return false;
    }
    put_word(out, code);
  }
  return true;
}

}  // namespace

std::string keyfile_key_name(int code) {
  // Space is left out because showing puts it inside quoted text; its name is still accepted when
  // compiling.
  for (const key_name& k : all_names())
    if (k.code == code && code != 32) return k.name;
  return "";
}

int keyfile_name_code(const std::string& name, int* code) {
  for (const key_name& k : all_names()) {
    if (strcasecmp(k.name, name.c_str()) == 0) {
      if (code) *code = k.code;
      return 1;
    }
  }
  return 0;
}

int keyfile_compile(const std::string& script, std::vector<uint8_t>* out, int* error_line,
                    std::string* error) {
  script_reader r{script};
  // Collected apart from `out`, which therefore stays as it was when an item fails.
  std::vector<uint8_t> bytes;
  for (;;) {
    skip_blanks(r);
    if (r.at >= r.text.size()) break;
    if (!compile_item(r, &bytes)) {
      if (error_line) *error_line = r.line;
      if (error) *error = r.error;
      return 0;
    }
  }
  if (out) *out = bytes;
  return 1;
}

int keyfile_show(const std::vector<uint8_t>& bytes, std::string* out, std::string* error) {
  std::string script, line, text;
  auto flush_text = [&]() {
    if (text.empty()) return;
    std::string item;
    append_escaped(&item, text);
    text.clear();
    if (!line.empty()) line += ' ';
    line += item;
  };
  auto item = [&](const std::string& it) {
    // Pending characters come earlier in the file, so they must reach the line before this item
    // does.
    flush_text();
    // The 1 is the separating blank: after 68 columns, "Home" would reach 73 and starts a new
    // line.
    if (!line.empty() && line.size() + 1 + it.size() > 72) {
      script += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += it;
  };
  auto end_line = [&]() {
    flush_text();
    if (!line.empty()) script += line + "\n";
    line.clear();
  };
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  size_t at = 0;
  auto word = [&](int* value) {
    // On a short read the position stays put and the caller reports the fault.
    if (at + 2 > bytes.size()) return false;
    *value = get_i16(bytes.data() + at);
    at += 2;
    return true;
  };
  while (at < bytes.size()) {
    int code = 0;
    // Fails here only when a single byte is left over.
    if (!word(&code)) return fail("the file has an odd number of bytes: it is no keystroke file");
    if (text_character(code)) {
      // Counts characters before quotes and escapes are added. A run of 100 letters becomes
      // strings of 64 and 36, which compile to the same words as one string.
      if (line.size() + text.size() >= 64) end_line();  // long texts go on in a new line
      text += static_cast<char>(code);
      continue;
    }
    if (code == MOTION) {
      int dx = 0, dy = 0;
      if (!word(&dx) || !word(&dy)) return fail("the file ends inside a mouse motion (134)");
      item("move " + std::to_string(dx) + " " + std::to_string(dy));
    } else if (code == PAUSE) {
      int ticks = 0;
      if (!word(&ticks)) return fail("the file ends inside a pause (137)");
      // Words are read as signed, so a pause of 40000 arrives as -25536; the cast gives 40000
      // back.
      item("pause " + std::to_string(static_cast<uint16_t>(ticks)));
      end_line();
    } else if (code == CAPTION) {
      std::string caption;
      while (at < bytes.size() && bytes[at] != 0) caption += static_cast<char>(bytes[at++]);
      // Reaching the end of the bytes means no closing NUL was found.
      if (at >= bytes.size()) return fail("the file ends inside a caption (135) without its NUL");
      ++at;
      std::string it = "caption ";
      append_escaped(&it, caption);
      // Ends the line before and after, so a caption stands on a line of its own.
      end_line();
      item(it);
      end_line();
    } else if (code == SNAPSHOT) {
      item("snapshot");
      end_line();
    } else {
      const std::string name = keyfile_key_name(code);
      // A code without a name is written as a number, such as "key 0", which read_number accepts
      // again.
      item(name.empty() ? "key " + std::to_string(code) : name);
      if (code == 13 || code == 27) end_line();
    }
  }
  end_line();
  if (out) *out = script;
  return 1;
}
