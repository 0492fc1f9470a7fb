// The reading error list: repeat counting, wrapping, window and error file.
#include "readers/read_errors.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/aperture_list.h"
#include "platform/dos_files.h"
#include "readers/read_input.h"
#include "core/messages.h"

const char* const TXT_TOO_MANY_MESSAGES = "too many messages of this kind - the rest are counted";

namespace {

struct error_state {
  error_window_hooks window{};
  int window_open = 0;
  int shown = 0;
  std::string error_file_name;
  FILE* error_file = nullptr;
  int error_file_failed = 0;  // the error file could not be written (said once)
  std::string file_name;
  std::string block_ends = "*";
  int last_kind = 0;  // 0: none, so the next message is always shown
  int last_code = 0;
  int64_t repeats = 0;
  // This file's lines by kind (index 0 unused), and the messages not shown
  // because their kind had used up its lines.
  int32_t kind_lines[READ_ERROR_KIND_COUNT + 1] = {};
  int64_t unshown = 0;
  int counting_kind = READ_ERROR_ORDINARY;  // the kind whose lines are being written
  int lines_lead = 0;  // the file's lines are a reader's own, each led by "\n "
};

error_state state;

int kind_index(int kind) {
  return kind >= READ_ERROR_ORDINARY && kind <= READ_ERROR_KIND_COUNT ? kind : READ_ERROR_ORDINARY;
}

std::string vformat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return format;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

void window_line(const char* text) {
  if (state.window.line) {
    state.window.line(text);
  } else {
    message_error("%s", text);
  }
}

// The error file could not be opened or written: the user is told once, and
// the list goes on in the window only.
void error_file_failed() {
  if (state.error_file) dos_fclose(state.error_file);
  state.error_file = nullptr;
  if (state.error_file_failed) return;
  state.error_file_failed = 1;
  message_error(TXT_WRITE_FAILURE, state.error_file_name.c_str());
}

void file_text(const char* text) {
  if (!state.error_file) return;
  if (std::fputs(text, state.error_file) < 0 || std::ferror(state.error_file)) error_file_failed();
}

// A line of the list; in the error file in the style of the file's own
// lines ("%s\n", or HPGL's "\n %s").
void write_line(const char* text, void*) {
  window_line(text);
  ++state.kind_lines[state.counting_kind];
  if (!state.error_file) return;
  if (state.lines_lead) {
    file_text("\n ");
    file_text(text);
  } else {
    file_text(text);
    file_text("\n");
  }
}

void open_outputs() {
  if (state.window_open) return;
  state.window_open = 1;
  if (state.window.open) state.window.open();
  if (!state.error_file_name.empty() && !state.error_file_failed) {
    state.error_file = dos_fopen(state.error_file_name.c_str(), "a");
    if (!state.error_file) error_file_failed();
  }
}

void count_line(int64_t count) {
  char line[64];
  std::snprintf(line, sizeof line, "Error repeated %lld time%c", static_cast<long long>(count),
                count > 1 ? 's' : ' ');
  write_line(line, nullptr);
}

void flush_repeats() {
  if (state.repeats == 0) return;
  count_line(state.repeats);
  state.repeats = 0;
}

// Whether a kind has used up its lines in this file.
bool kind_full(int kind) { return state.kind_lines[kind] >= READ_ERROR_LINES_PER_KIND; }

}  // namespace

void error_window_set_hook(const error_window_hooks* hooks) {
  state.window = hooks ? *hooks : error_window_hooks{};
}

int error_window_hook_is_set() {
  return state.window.open || state.window.line || state.window.close ? 1 : 0;
}

void read_errors_begin_run(const char* error_file) {
  read_errors_end_run();
  state.shown = 0;
  char name[256] = {};
  if (error_file) std::snprintf(name, sizeof name, "%s", error_file);
  add_default_extension(name, sizeof name, "ERR");
  state.error_file_name = name;
}

void read_errors_end_run() {
  if (state.window_open && state.window.close) state.window.close();
  state.window_open = 0;
  if (state.error_file) {
    FILE* f = state.error_file;
    state.error_file = nullptr;
    if (dos_fclose(f) != 0) error_file_failed();
  }
  state.error_file_failed = 0;
}

void read_errors_begin_file(const char* file_name, const char* block_ends) {
  state.file_name = file_name ? file_name : "";
  state.block_ends = block_ends ? block_ends : "*";
  state.last_kind = 0;
  state.last_code = 0;
  state.repeats = 0;
  for (int32_t& n : state.kind_lines) n = 0;
  state.unshown = 0;
  state.lines_lead = 0;
  read_block_number = 0;
}

void read_errors_end_file() {
  // Repeats and the messages past the bound go out as one count.
  if (state.shown && state.repeats + state.unshown > 0) count_line(state.repeats + state.unshown);
  state.repeats = 0;
  state.unshown = 0;
  if (state.error_file && std::fflush(state.error_file) != 0) error_file_failed();
}

int read_errors_shown() { return state.shown; }

void read_errors_show_line(const char* window_text, const char* file_line) {
  if (!window_text) window_text = "";
  if (!file_line) file_line = "";
  if (kind_full(READ_ERROR_ORDINARY)) {
    ++state.unshown;
    return;
  }
  open_outputs();
  state.shown = 1;
  state.lines_lead = file_line[0] == '\n';
  window_line(window_text);
  file_text(file_line);
  ++state.kind_lines[READ_ERROR_ORDINARY];
  if (kind_full(READ_ERROR_ORDINARY)) {
    state.counting_kind = READ_ERROR_ORDINARY;
    write_line(TXT_TOO_MANY_MESSAGES, nullptr);
  }
}

int32_t read_block_number = 0;

int report_read_verror(int kind, int code, const char* format, va_list args) {
  kind = kind_index(kind);
  bool coded = kind == READ_ERROR_FLASH_TYPE || kind == READ_ERROR_DRAW_TYPE;
  if (kind != READ_ERROR_ORDINARY && kind == state.last_kind &&
      (!coded || code == state.last_code)) {
    ++state.repeats;
    return 1;
  }
  // A file that gives the same kind of trouble over and over (a flood of one
  // bad character) shows a bounded list: the rest are only counted.
  if (kind_full(kind)) {
    ++state.unshown;
    return 1;
  }
  char block_text[READ_ERROR_BLOCK_TEXT + 1];
  int unprintable = -1;
  input_block_text(block_text, READ_ERROR_BLOCK_TEXT, state.block_ends.c_str(), &unprintable);
  // The file's name in full, however long its path.
  std::string text = state.file_name + " block " + std::to_string(static_cast<long>(read_block_number)) + ": ";
  char head[64];
  if (unprintable >= 0) {
    std::snprintf(head, sizeof head, "(unprintable character %d) - ", unprintable);
    text += head;
  } else {
    text += block_text;
    text += " - ";
  }
  text += vformat(format, args);

  open_outputs();
  state.shown = 1;
  flush_repeats();
  state.last_kind = kind == READ_ERROR_ORDINARY ? 0 : kind;
  state.last_code = code;
  state.counting_kind = kind;
  wrap_error_text(text.c_str(), READ_ERROR_LINE_WIDTH, write_line, nullptr);
  if (kind_full(kind)) write_line(TXT_TOO_MANY_MESSAGES, nullptr);
  return 1;
}

int report_read_error(int kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report_read_verror(kind, 0, format, args);
  va_end(args);
  return 1;
}

int report_aperture_error(int kind, int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report_read_verror(kind, code, format, args);
  va_end(args);
  return 1;
}

int wrap_error_text(const char* text, int width, void (*emit)(const char* line, void* data),
                    void* data) {
  int lines = 0;
  std::string line;
  const char* p = text;
  while (*p) {
    const char* nl = std::strchr(p, '\n');
    size_t rest = nl ? static_cast<size_t>(nl - p) : std::strlen(p);
    if (rest <= static_cast<size_t>(width)) {
      line.assign(p, rest);
      emit(line.c_str(), data);
      ++lines;
      p += rest;
      if (*p == '\n') ++p;
      continue;
    }
    size_t cut = static_cast<size_t>(width);
    for (size_t i = static_cast<size_t>(width); i > 0; --i) {
      if (p[i - 1] == ' ') {
        cut = i;
        break;
      }
    }
    line.assign(p, cut);
    emit(line.c_str(), data);
    ++lines;
    p += cut;
  }
  return lines;
}

void read_errors_reset() {
  read_errors_end_run();
  state = error_state{};
}
