// Quest words: I selects an aperture by its position, M and N give the
// centre offsets, S sets exposure and interpolation, C starts a comment.
#include "readers/quest_words.h"

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "readers/find_aperture.h"
#include "readers/gerber_parser.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/read_input.h"
#include "readers/read_tokens.h"

namespace {

int number_follows() {
  int t = next_token();
  if (t == TOKEN_NUMBER) return 1;
  push_back(t);
  return 0;
}

void syntax_error() { report_read_error(READ_ERROR_ORDINARY, "Syntax error - proceeding"); }

void select_aperture() {
  int64_t code = number_follows() ? token_state.value : 0;  // as read: find_aperture checks it
  int position = find_aperture(code);
  if (position < 0) {
    wa.stop = 1;
    return;
  }
  wa.aperture = position;
  wa.aperture_code = static_cast<int>(code);
}

void mode_code() {
  if (!number_follows()) {
    syntax_error();
    return;
  }
  int code = token_int();
  switch (code) {
    case 0:
    case 1:
      wa.exposure = EXPOSE_FLASH;
      wa.interpolation = INTERP_LINEAR;
      wa.pending = 1;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      wa.exposure = EXPOSE_ON;
      wa.interpolation = INTERP_LINEAR;
      wa.pending = 1;
      break;
    case 6:
      wa.exposure = EXPOSE_ON;
      wa.interpolation = INTERP_CW;
      wa.pending = 1;
      break;
    case 7:
      wa.exposure = EXPOSE_OFF;
      wa.interpolation = INTERP_LINEAR;
      break;
    case 9:
      wa.exposure = EXPOSE_OFF;
      wa.interpolation = INTERP_LINEAR;
      wa.origin_from_block = 1;
      break;
    default:  // S8 and codes outside the table change nothing
      break;
  }
}

// The comment's own line feed is part of it and ends no block.
void skip_comment() {
  int c;
  do {
    c = next_char();
  } while (c != INPUT_END && c != '\n');
}

}  // namespace

int quest_word(int t) {
  switch (t) {
    case 'I':
      select_aperture();
      return 1;
    case 'M':
      centre_word('I');
      return 1;
    case 'N':
      centre_word('J');
      return 1;
    case 'S':
      mode_code();
      return 1;
    case 'R':
      number_follows();
      return 1;
    case 'A':
      syntax_error();
      return 1;
    case 'C':
      skip_comment();
      return 1;
    case '%':
    case '/':
      return 1;
    default:
      return 0;
  }
}

void quest_setup() {
  const uint8_t* list = aperture_set(reading_state.set);
  if (list && set_count(list) > 0) {
    wa.aperture = 0;
    wa.aperture_code = 0;
  }
}

void quest_absolute_centre(int64_t* centre_x, int64_t* centre_y) {
  *centre_x += static_cast<int64_t>(wa.origin_x) - wa.cur_x;
  *centre_y += static_cast<int64_t>(wa.origin_y) - wa.cur_y;
}
