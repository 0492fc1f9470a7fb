// The HPGL commands of labels and characters with their arguments.
#include <cmath>

#include "readers/hpgl_chars.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_label.h"
#include "readers/hpgl_state.h"

namespace {


// SI, SR: two numbers, or none for the defaults of the command.
void size(const char* command) {
  double v[2];
  const int n = hpgl_read_numbers(v, 2);
  // The second letter tells SI from SR. It selects the defaults too: "SI;" gives 0.19 and 0.27,
  // "SR;" gives 0.75 and 1.5. A single number changes nothing.
  const bool absolute = command[1] == 'I';
  if (n == 1) {
    hpgl_report("%s", TXT_HPGL_SYNTAX);
  } else {
    if (n == 0) {
      v[0] = absolute ? 0.19 : 0.75;
      v[1] = absolute ? 0.27 : 1.5;
    }
    hpgl_chars.size_absolute = absolute ? 1 : 0;
    set_char_size(v[0], v[1]);
  }
  hpgl_extra_numbers(command);
}

// DI, DR: run and rise, or none for along the X axis; the current
// position becomes the label origin.
void direction(const char* command) {
  double v[2];
  const int n = hpgl_read_numbers(v, 2);
  if (n == 1) {
    hpgl_report("%s", TXT_HPGL_SYNTAX);
  } else {
    if (n == 0) {
      v[0] = 1;
      v[1] = 0;
    }
    // A direction of 0,0 has no angle, so it leaves the absolute or relative mode as it was.
    if (v[0] != 0 || v[1] != 0) hpgl_chars.direction_absolute = command[1] == 'I';
    set_char_direction(v[0], v[1]);
  }
  // The origin and line count are reset even after a syntax error.
  hpgl_state.label_origin_x = hpgl_state.x;
  hpgl_state.label_origin_y = hpgl_state.y;
  hpgl_state.line_count = 0;
  hpgl_extra_numbers(command);
}

void char_plot_command(const char* command) {
  double v[2];
  const int n = hpgl_read_numbers(v, 2);
  if (n == 0) {
    new_line();
  } else if (n == 1) {
    hpgl_report("%s", TXT_HPGL_SYNTAX);
  } else {
    char_plot(v[0], v[1]);
  }
  hpgl_extra_numbers(command);
}

void slant(const char* command) {
  double v = 0;
  hpgl_read_number(&v);
  hpgl_chars.slant = std::isfinite(v) ? v : 0;
  hpgl_extra_numbers(command);
}

// Reads a raw byte rather than a token, so separators and digits can be terminators as well. At
// the end of input the old terminator stays.
void terminator(const char*) {
  const int c = hpgl_next_char();
  if (c >= 0) {
    hpgl_state.terminator = c & 0xFF;
  } else {
    hpgl_push_char(c);
  }
}

// Without a number set 0 is designated, because n keeps its preset value.
void designate(const char* command) {
  double n = 0;
  hpgl_read_number(&n);
  designate_char_set(n, command[1] == 'A');
  hpgl_extra_numbers(command);
}

// SA passes 1 and SS passes 0, the same values that shift-out and shift-in use inside a label.
void select(const char* command) {
  select_char_set(command[1] == 'A');
  hpgl_extra_numbers(command);
}

// Arguments are percentages stored as fractions, which draw_tick multiplies by the P1-P2 distance:
// "TL2,1" stores 0.02 up and 0.01 down. One number alone leaves no downward part; none gives half
// a percent both ways.
void tick_length(const char* command) {
  double v[2];
  const int n = hpgl_read_numbers(v, 2);
  if (n == 0) {
    hpgl_chars.tick_up = hpgl_chars.tick_down = 0.005;
  } else {
    hpgl_chars.tick_up = v[0] / 100;
    hpgl_chars.tick_down = n > 1 ? v[1] / 100 : 0;
  }
  hpgl_extra_numbers(command);
}

// Label text is consumed raw up to its terminator, so there are no extra numbers to skip.
void label(const char*) { draw_label(); }
void symbol(const char*) { set_symbol_mode(); }
void user(const char*) { user_char(); }

void tick(const char* command) {
  draw_tick(command[0]);
  hpgl_extra_numbers(command);
}

struct command_row {
  const char* name;
  void (*run)(const char* command);
};

// Each handler receives its row's name, which lets one function serve a pair such as DI and DR.
constexpr command_row COMMANDS[] = {
    {"CA", designate},  {"CS", designate}, {"CP", char_plot_command}, {"DI", direction},
    {"DR", direction},  {"DT", terminator}, {"LB", label},            {"SA", select},
    {"SS", select},     {"SI", size},      {"SR", size},              {"SL", slant},
    {"SM", symbol},     {"TL", tick_length}, {"UC", user},            {"XT", tick},
    {"YT", tick},
};

}  // namespace

// Returns 0 without reading any input, so an unmatched command's arguments are still there for the
// caller.
int label_command(int c1, int c2) {
  for (const command_row& row : COMMANDS) {
    if (row.name[0] == c1 && row.name[1] == c2) {
      row.run(row.name);
      return 1;
    }
  }
  return 0;
}
