// Labels, symbols, ticks and character settings: read, not drawn yet.
#include <cstring>

#include "readers/hpgl_input.h"
#include "readers/hpgl_pending.h"
#include "readers/hpgl_state.h"

namespace {

constexpr const char* DRAWING[] = {"LB", "CP", "UC", "XT", "YT"};
constexpr const char* SETTINGS[] = {"CA", "CS", "SA", "SS", "SI", "SR",
                                    "SL", "DT", "DI", "DR", "TL", "SM"};

template <size_t N>
bool listed(const char* const (&table)[N], const char* command) {
  for (const char* name : table) {
    if (std::strcmp(name, command) == 0) return true;
  }
  return false;
}

void skip_numbers() {
  double v;
  while (hpgl_read_number(&v)) {
  }
}

// Raw characters up to and including the terminator, or to the end.
void skip_label() {
  for (;;) {
    int c = hpgl_next_char();
    if (c < 0 || (c & 0xFF) == hpgl.terminator) return;
  }
}

// SM: the next raw character is the symbol; ";" or a blank or control
// character ends symbol mode.
void symbol_mode() {
  int c = hpgl_next_char();
  if (c > 32 && c != ';') {
    hpgl.symbol_mode = 1;
    hpgl.symbol = c & 0xFF;
  } else {
    hpgl.symbol_mode = 0;
    if (c < 0) hpgl_push_char(c);
  }
}

}  // namespace

int label_command(int c1, int c2) {
  const char command[3] = {static_cast<char>(c1), static_cast<char>(c2), '\0'};
  bool drawing = listed(DRAWING, command);
  if (!drawing && !listed(SETTINGS, command)) return 0;
  if (std::strcmp(command, "DT") == 0) {
    int c = hpgl_next_char();
    if (c >= 0) hpgl.terminator = c & 0xFF;
    return 1;
  }
  if (std::strcmp(command, "SM") == 0) {
    symbol_mode();
    return 1;
  }
  if (std::strcmp(command, "LB") == 0) {
    report_not_drawn(command);
    skip_label();
    return 1;
  }
  skip_numbers();
  if (std::strcmp(command, "DI") == 0 || std::strcmp(command, "DR") == 0) {
    hpgl.label_origin_x = hpgl.x;
    hpgl.label_origin_y = hpgl.y;
    hpgl.line_count = 0;
  }
  if (drawing) report_not_drawn(command);
  return 1;
}

void symbol_at_point() {
  if (hpgl.symbol_mode && !hpgl.polygon_mode) report_not_drawn("SM");
}
