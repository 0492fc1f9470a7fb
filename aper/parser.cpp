// A hand-written shift-reduce parser for the DEDU grammar. It keeps the
// LALR(1) automaton's stack explicitly: every shift, every empty marker
// production and every reduction pushes or pops exactly as the tables would,
// so the 150-entry limit bites at the same places. States that can shift read
// a lookahead; a state without a shift on it takes its default reduction, and
// a state without one reports the single syntax error.
#include "aper/parser.h"

#include <cmath>
#include <new>

#include "aper/generator.h"
#include "aper/macros.h"
#include "aper/report.h"
#include "aper/scanner.h"

namespace {

constexpr int NO_LOOKAHEAD = -1;
constexpr double REGULAR_OCTAGON = 0.4142135;

// The two parallel stacks: the grammar symbol of each entry (the token code
// of a shifted token, 0 for a nonterminal or marker) and its value.
struct parser_state {
  int* symbols = nullptr;
  double* values = nullptr;
  int depth = 0;
  int lookahead = NO_LOOKAHEAD;
};

parser_state parser;

bool push(double value = 0, int symbol = 0) {
  if (parser.depth >= PARSE_STACK_LIMIT) {
    aper_report("Parser stack overflow");
    return false;
  }
  parser.symbols[parser.depth] = symbol;
  parser.values[parser.depth] = value;
  ++parser.depth;
  return true;
}

// Replaces the `symbols` top entries by the production's left side, which
// takes the value of its first symbol; an empty production (a marker) is a
// push.
bool reduce(int symbols) {
  double value = symbols > 0 ? parser.values[parser.depth - symbols] : 0;
  parser.depth -= symbols;
  return push(value);
}

// The value of the entry `back` places below the top (1 = the top).
double value_at(int back) { return parser.values[parser.depth - back]; }

int lookahead() {
  if (parser.lookahead == NO_LOOKAHEAD) parser.lookahead = aper_next_token();
  return parser.lookahead;
}

bool is_unit(int token) {
  return token == APER_MM || token == APER_INCH || token == APER_MIL || token == APER_MICRON;
}

bool shift() {
  int token = parser.lookahead;
  double value = token == ARGMNT || is_unit(token) ? token_value() : 0;
  parser.lookahead = NO_LOOKAHEAD;
  return push(value, token);
}

bool syntax_error() {
  aper_report("Syntax error");
  return false;
}

// Shifts a mandatory argument.
bool argument() {
  if (lookahead() != ARGMNT) return syntax_error();
  return shift();
}

bool is_command(int token) {
  switch (token) {
    case LINEWEIGHT: case PLOT_ABS: case PLOT_REL: case ARC: case REL_ARC: case MOVE:
    case DRAW: case RECTANGLE: case REL_RECTANGLE: case ROUND: case LINETYPE: case OCTAGON:
    case ANNULUS: case THERMAL: case OVAL: case CROSSHAIR: case MOIRE: case QUAD: case DQUAD:
      return true;
    default:
      return false;
  }
}

// units_decl {header start} setups, reduced to header.
bool parse_header() {
  if (!is_unit(lookahead())) return syntax_error();
  if (!shift() || !reduce(1)) return false;  // unit_type
  int unit = static_cast<int>(value_at(1));
  if (lookahead() == TIMES) {
    if (!shift() || !argument()) return false;
    double times = value_at(1);
    if (!reduce(3)) return false;
    declare_units(unit, times);
  } else {
    if (!reduce(1)) return false;
    declare_units(unit, 1);
  }
  if (!reduce(0)) return false;
  header_start();

  // Right recursion: every item stays on the stack until the list ends.
  int item_entries = 0;
  for (;;) {
    int token = lookahead();
    if (token == MIRROR_X || token == MIRROR_Y) {
      if (!shift() || !reduce(0)) return false;
      token == MIRROR_X ? set_mirror_x() : set_mirror_y();
      item_entries += 2;
    } else if (token == ROTATE) {
      if (!shift() || !argument()) return false;
      double angle = value_at(1);
      if (!reduce(0)) return false;
      set_rotation(angle);
      item_entries += 3;
    } else {
      break;
    }
  }
  if (!reduce(0)) return false;  // setups: empty
  parser.depth -= item_entries;  // each item with its tail reduces to setups
  return reduce(3);              // header
}

// Shifts at least `least` and at most `most` arguments; returns how many
// were read, or -1 after an error. After the last possible argument the
// production is complete and no further token is read.
int arguments(int least, int most) {
  int count = 0;
  while (count < most) {
    if (count >= least && lookahead() != ARGMNT) break;
    if (!argument()) return -1;
    ++count;
  }
  return count;
}

// The arguments of a macro command; a(k) is the k-th, 0 when omitted.
struct args {
  int count;
  double value[7];
  double a(int k) const { return k <= count ? value[k - 1] : 0; }
};

// PA, PR, PU, PD: pairs until something else follows.
bool parse_move_args() {
  int pairs = 0;
  while (lookahead() == ARGMNT) {
    if (!shift() || !argument()) return false;
    double x = value_at(2), y = value_at(1);
    if (!reduce(0)) return false;
    double s = generator_scale();
    plot_to(x * s, y * s, pen_is_down(), mode_is_absolute());
    ++pairs;
  }
  if (!reduce(0)) return false;  // move_args: empty
  parser.depth -= 3 * pairs;     // each pair with its tail reduces to move_args
  return true;
}

// The optional, ignored chord tolerance of AA, AR and CI.
bool parse_chord() {
  if (lookahead() == ARGMNT) return shift() && reduce(1);
  return reduce(0);
}

void macro_action(int token, const args& g) {
  double s = generator_scale();
  switch (token) {
    case OCTAGON:
      make_octagon(g.a(1) * s, g.count >= 2 ? g.a(2) : REGULAR_OCTAGON);
      break;
    case ANNULUS:
      make_annulus(g.a(1) * s, g.a(2) * s, g.a(3));
      break;
    case THERMAL:
      make_thermal(g.a(1) * s, g.a(2) * s, g.count >= 3 ? g.a(3) * s : g.a(2) * s * 0.25,
                   g.count >= 4 ? g.a(4) : 4, g.count >= 5 ? g.a(5) : 0,
                   g.count >= 6 ? g.a(6) : 45, g.count >= 7 ? g.a(7) : 360, 0);
      break;
    case OVAL:
      make_oval(g.a(1) * s, g.a(2) * s);
      break;
    case CROSSHAIR:
      make_crosshair(g.a(1) * s, g.a(2) * s);
      break;
    case MOIRE:
      if (g.count == 3)
        make_moire(g.a(1) * s, 0, g.a(2) * s, g.a(3) * s, 0);
      else
        make_moire(g.a(1) * s, g.a(2) * s, g.a(3) * s, g.a(4) * s, g.a(5));
      break;
    case QUAD:
      make_quad(g.a(1) * s, g.a(2) * s, g.a(3), 0);
      break;
    case DQUAD:
      make_dquad(g.a(1) * s, g.a(2) * s, g.a(3) * s, g.a(4));
      break;
    default:
      break;
  }
}

// Arguments of the macro commands: mandatory ones, then optional ones.
void macro_arity(int token, int& least, int& most) {
  switch (token) {
    case OCTAGON: least = 1; most = 2; break;
    case ANNULUS: least = 1; most = 3; break;
    case THERMAL: least = 2; most = 7; break;
    case OVAL: least = 2; most = 2; break;
    case CROSSHAIR: least = 1; most = 2; break;
    case MOIRE: least = 3; most = 5; break;
    case QUAD: least = 1; most = 3; break;
    default: least = 2; most = 4; break;  // DQUAD
  }
}

// LT takes its argument truncated toward zero; only zero or not matters.
int line_ends_of(double value) {
  double n = std::trunc(value);
  if (n > 1) return 1;
  if (n < -1) return -1;
  return static_cast<int>(n);
}

// One command, from its keyword to its reduction to aperpart.
bool parse_command(int token) {
  if (!shift() || !reduce(0)) return false;  // keyword, marker
  switch (token) {
    case PLOT_ABS: set_absolute(true); break;
    case PLOT_REL: set_absolute(false); break;
    case MOVE: set_pen(false); break;
    case DRAW: set_pen(true); break;
    default: break;
  }
  mark_command(scan_position());

  double s = generator_scale();
  switch (token) {
    case LINEWEIGHT:
    case LINETYPE: {
      if (!argument()) return false;
      double a1 = value_at(1);
      if (!reduce(3)) return false;
      if (token == LINEWEIGHT)
        set_line_weight(a1 * s);
      else
        set_line_ends(line_ends_of(a1));
      break;
    }
    case RECTANGLE:
    case REL_RECTANGLE: {
      if (!argument() || !argument()) return false;
      double x = value_at(2), y = value_at(1);
      if (!reduce(4)) return false;
      bool absolute = token == RECTANGLE;
      if (pen_is_down())
        fill_rectangle(x * s, y * s, absolute);
      else
        plot_to(x * s, y * s, false, absolute);
      break;
    }
    case ARC:
    case REL_ARC: {
      if (!argument() || !argument() || !argument()) return false;
      double cx = value_at(3), cy = value_at(2), sweep = value_at(1);
      if (!parse_chord() || !reduce(6)) return false;
      draw_arc(cx * s, cy * s, sweep, token == ARC, pen_is_down());
      break;
    }
    case ROUND: {
      if (!argument()) return false;
      double r = value_at(1);
      if (!parse_chord() || !reduce(4)) return false;
      if (pen_is_down()) fill_circle(r * s);
      break;
    }
    case PLOT_ABS:
    case PLOT_REL:
    case MOVE:
    case DRAW:
      if (!parse_move_args() || !reduce(3)) return false;
      break;
    default: {
      int least = 0, most = 0;
      macro_arity(token, least, most);
      int count = arguments(least, most);
      if (count < 0) return false;
      args given{count, {}};
      for (int k = 1; k <= count; ++k) given.value[k - 1] = value_at(count - k + 1);
      if (!reduce(count)) return false;  // the macro's argument list
      macro_action(token, given);
      if (!reduce(3)) return false;  // the macro command
      break;
    }
  }
  return reduce(1);  // aperpart
}

}  // namespace

int aper_parse() {
  parser = parser_state{};
  parser.symbols = new (std::nothrow) int[PARSE_STACK_LIMIT];
  parser.values = new (std::nothrow) double[PARSE_STACK_LIMIT];
  bool accepted = false;
  if (!parser.symbols || !parser.values) {
    aper_report("Not enough space for parser stacks");
  } else {
    accepted = push() && parse_header() && reduce(0);
    if (accepted) {
      body_start();
      int commands = 0;
      while (accepted && is_command(lookahead())) {
        accepted = parse_command(lookahead());
        ++commands;
      }
      if (accepted) accepted = reduce(0);  // body: empty
      if (accepted) {
        parser.depth -= commands;  // each aperpart with its tail reduces to body
        accepted = reduce(3) && (lookahead() == TOKEN_END || syntax_error());
      }
    }
  }
  delete[] parser.symbols;
  delete[] parser.values;
  parser = parser_state{};
  return accepted ? 0 : 1;
}
