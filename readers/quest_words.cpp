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

// On 1 the number is in token_state for the caller to fetch. Any other token is pushed back, so
// the block goes on with it as if it had not been looked at.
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
  // An aperture that cannot be found stops the reading and leaves the previous selection as it
  // was. The code is narrowed to int only after the lookup has accepted it.
  if (position < 0) {
    word_address_state.stop = 1;
    return;
  }
  word_address_state.aperture = position;
  word_address_state.aperture_code = static_cast<int>(code);
}

// Codes that flash or draw (0 to 6) also set pending; 7 and 9 only switch the exposure off.
// Without a number the machine state stays unchanged.
void mode_code() {
  if (!number_follows()) {
    syntax_error();
    return;
  }
  int code = token_int();
  switch (code) {
    case 0:
    case 1:
      word_address_state.exposure = EXPOSE_FLASH;
      word_address_state.interpolation = INTERP_LINEAR;
      word_address_state.pending = 1;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      word_address_state.exposure = EXPOSE_ON;
      word_address_state.interpolation = INTERP_LINEAR;
      word_address_state.pending = 1;
      break;
    case 6:
      word_address_state.exposure = EXPOSE_ON;
      word_address_state.interpolation = INTERP_CW;
      word_address_state.pending = 1;
      break;
    case 7:
      word_address_state.exposure = EXPOSE_OFF;
      word_address_state.interpolation = INTERP_LINEAR;
      break;
    case 9:
      word_address_state.exposure = EXPOSE_OFF;
      word_address_state.interpolation = INTERP_LINEAR;
      word_address_state.origin_from_block = 1;
      break;
    default:  // S8 and codes outside the table change nothing
      break;
  }
}

// The comment's own line feed is part of it and ends no block.
void skip_comment() {
  // An int, so that INPUT_END stays distinct from the characters; a comment on a last line without
  // a line feed ends there too.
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
      // The number is read and dropped; an R without one is accepted as well.
      number_follows();
      return 1;
    case 'A':
      // Returning 1 after the message keeps the Gerber meaning of A from being applied.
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

// Needs reading_state.set to be settled already. With a set that is not loaded or is empty, there
// is no position 0 and the aperture fields stay as they are.
void quest_setup() {
  const uint8_t* list = aperture_set(reading_state.set);
  if (list && set_count(list) > 0) {
    word_address_state.aperture = 0;
    word_address_state.aperture_code = 0;
  }
}

// The incoming centre is current position + offset; adding origin - current leaves origin +
// offset. With current x 300, offset 50 and origin 100, 350 becomes 150. The cast makes the
// subtraction run in 64 bits.
void quest_absolute_centre(int64_t* centre_x, int64_t* centre_y) {
  *centre_x += static_cast<int64_t>(word_address_state.origin_x) - word_address_state.cur_x;
  *centre_y += static_cast<int64_t>(word_address_state.origin_y) - word_address_state.cur_y;
}
