// Token dispatch of the word-address parser: blocks, the G, D and M codes,
// format statements and skipped headers.
#include "readers/gerber_parser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "data/aperture_sets.h"
#include "data/layer_table.h"
#include "readers/excellon_header.h"
#include "data/records.h"
#include "readers/find_aperture.h"
#include "readers/nc_paths.h"
#include "readers/quest_words.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/read_input.h"
#include "readers/read_tokens.h"
#include "readers/rs274x.h"
#include "readers/rs274x_regions.h"
#include "core/messages.h"

// Turns the tokens of a word-address file into changes of one shared state record, and stores
// flashes, draws and arcs when a block ends. The main loop offers the input to scan_plain_block
// where it can, and otherwise takes one token at a time and hands it to dispatch. Coordinates are
// converted as they are read, but nothing is stored before word_address_end_block calls
// execute_block and clears the fields that last for one block. word_address_setup has to run
// before any word, since scale, origin and token modes come from the definition; a format
// statement that changes the definition runs it again. A handler that cannot go on sets `stop`,
// which the loop tests before each step.
word_address_state_record word_address_state;

namespace {

const char* const TXT_SYNTAX = "Syntax error - proceeding";
const char* const TXT_IGNORING_CODE = "ignoring code %c%02lld";
const char* const TXT_SKIPPING_HEADER = "skipping header info";

// Elsewhere a line feed is blank space, so a Gerber block may run over several lines until its
// "*".
bool line_feed_ends_block() {
  return reading_state.nc_data || reading_state.quest_data ||
         reading_state.definition->character_set == PDF_CHARSET_EIA;
}

inline bool is_block_end(int c) {
  // One bit for each end character, at its ASCII code: "*" is 42, so bit 42 is set. The line feed
  // is left out because it counts only for some kinds of data, and is tested last.
  constexpr uint64_t ENDS = (uint64_t{1} << '*') | (uint64_t{1} << '$') | (uint64_t{1} << '#') |
                            (uint64_t{1} << ';') | (uint64_t{1} << ':');
  // Letters lie at 65 and above and leave here. A negative value turns into a large unsigned one
  // and leaves too, which keeps the shift below 64, where it would be undefined.
  if (static_cast<unsigned>(c) >= 64) return false;
  if ((ENDS >> c) & 1) return true;
  return c == '\n' && line_feed_ends_block();
}

// The number after a letter, if one follows; anything else is read again.
inline int letter_number() { return token_number_follows(); }

// Reads raw characters up to and including `last`, so nothing between is taken for a word. Without
// a closing character it runs to the end of the input and gives no message of its own.
void skip_through(int last) {
  int c;
  do {
    c = next_char();
  } while (c != INPUT_END && c != last);
}

// The rest of the line; its line feed is read again (it may end the block).
void skip_to_line_end() {
  int c;
  do {
    c = next_char();
  } while (c != INPUT_END && c != '\n');
  push_back(c);
}

// A comment runs to the next end-of-block character, which still ends it;
// ":" and ";" are text there, as they are in the comments of every writer.
// In RS-274-X data only "*" ends a block ("$" and "#" are text as well).
void skip_to_block_end() {
  const bool star_only = rs274x.expected || rs274x.extended;
  int c;
  for (;;) {
    c = next_char();
    if (c == INPUT_END || c == '*') break;
    if (!star_only && c != ';' && c != ':' && is_block_end(c)) break;
  }
  push_back(c);
}

// The offsets are summed in 64 bits and clamped before the cast, so an origin outside the storable
// range is held at its limit instead of wrapping round. The user's origin counts only when the
// definition asks for user coordinates.
void plotter_origin(int32_t* x, int32_t* y) {
  const plotter_definition& d = *reading_state.definition;
  int64_t ox = d.x_offset, oy = d.y_offset;
  if (d.coordinates == PDF_COORDS_USER) {
    ox += reading_state.run.user_origin_x;
    oy += reading_state.run.user_origin_y;
  }
  *x = static_cast<int32_t>(std::clamp<int64_t>(ox, STORED_COORD_MIN, STORED_COORD_MAX));
  *y = static_cast<int32_t>(std::clamp<int64_t>(oy, STORED_COORD_MIN, STORED_COORD_MAX));
}

// Keeps two forms of the scale in step: the exact fraction that integer words are multiplied by,
// and the floating value used for arc tolerances and as the fallback for words with a decimal
// point.
void set_scale() {
  word_address_state.scale = plotter_scale(*reading_state.definition, word_address_state.units);
  word_address_state.scale_value = reading_scale_value(word_address_state.scale);
}

// G36 / G37 of RS-274-X data; in other data they are codes without meaning.
void region_code(int64_t code) {
  if (!rs274x.extended) {
    report_read_error(READ_ERROR_G_CODE, TXT_IGNORING_CODE, 'G', static_cast<long long>(code));
    return;
  }
  // A G36 inside an open region ends that region first, so regions do not nest. G37 takes the
  // other branch, and in both a region that cannot be ended stops the reading.
  if (code == 36) {
    if (region_active() && !region_end()) word_address_state.stop = 1;
    region_begin();
  } else if (!region_end()) {
    word_address_state.stop = 1;
  }
}

// Has to be called again when something it depends on changes: t_word does so after switching to
// NC data, and text blocks do so at their start and end. A format of 2 whole and 4 decimal digits
// passes 6 as the length of a full number.
void set_token_modes() {
  const plotter_definition& d = *reading_state.definition;
  bool magtape = d.magtape_filter && !reading_state.nc_data && !reading_state.quest_data &&
                 word_address_state.text_mode == TEXT_OFF;
  token_setup(magtape ? 1 : 0, d.zero_suppression == PDF_ZERO_TRAILING ? 1 : 0,
              plotter_whole_digits(d) + plotter_precision(d));
}

// The character that ends the file's blocks: a line feed where one ends a
// block (so that a drill line without its line feed still drills), else "*".
int last_block_end() { return line_feed_ends_block() ? '\n' : '*'; }

}  // namespace

// Shared by the token loop and scan_plain_block. The block is executed before anything is cleared,
// because execute_block still needs the centre offsets and their flag. Exposure, interpolation and
// aperture are not cleared here and carry over to the next block.
void word_address_end_block(int c) {
  // execute_flash turns exposure off unless flashing is modal, so drilling sets it again on each
  // line. A blank line still drills nothing, since execute_block stores only when `pending` is
  // set.
  if (c == '\n' && reading_state.nc_data && !reading_state.rout_mode)
    word_address_state.exposure = EXPOSE_FLASH;
  if (!execute_block()) {
    word_address_state.stop = 1;
    return;
  }
  // Set by G93 and M64. The block's own coordinates are read against the old origin, and its end
  // point then becomes the new one: after a block ending at 1000, an absolute value of 500 lands
  // on 1500.
  if (word_address_state.origin_from_block) {
    word_address_state.origin_x = word_address_state.new_x;
    word_address_state.origin_y = word_address_state.new_y;
    word_address_state.origin_from_block = 0;
  }
  read_errors_set_block(read_errors_block() + 1);
  word_address_state.off_i = word_address_state.off_j = 0;
  word_address_state.centre_given = 0;
  word_address_state.conflicts = 0;
  // Text mode lasts for one block; the token modes are set again because the magtape filter was
  // off during the text.
  if (word_address_state.text_mode != TEXT_OFF) {
    word_address_state.text_mode = TEXT_OFF;
    set_token_modes();
  }
  input_mark_block_start();
}

namespace {

void end_block(int c) { word_address_end_block(c); }

void interpolation(int mode) {
  // The count starts again with each block. In "G01G02X100*" G01 raises it to 1 and is taken, G02
  // raises it to 2, is reported and leaves the move linear. The same code given twice is reported
  // as well.
  if (++word_address_state.conflicts > 1) {
    report_read_error(READ_ERROR_ORDINARY, "Conflicting codes - using first seen");
    return;
  }
  word_address_state.interpolation = mode;
  if (reading_state.nc_data && !reading_state.definition->nc_draw_suppression)
    word_address_state.exposure = EXPOSE_ON;
}

void text_mode(int mode) {
  // The order matters: set_token_modes looks at text_mode to turn the magtape filter off, and both
  // must be done before read_text_block reads the text.
  word_address_state.text_mode = mode;
  set_token_modes();
  read_text_block();
}

}  // namespace

// Called from both reading paths. scan_plain_block passes on only the codes in plain_g_code, so a
// code whose action comes to read further input or ask a question must also leave that list.
void g_code_value(int64_t code) {
  switch (code) {
    case 0:
      if (reading_state.nc_data) {
        nc_rout_mode_on();
      } else {
        interpolation(INTERP_LINEAR);
      }
      break;
    case 1:
    case 6:
    case 7:
      interpolation(INTERP_LINEAR);
      break;
    case 2:
    case 20:
    case 21:
      interpolation(INTERP_CW);
      break;
    case 3:
    case 30:
    case 31:
      interpolation(INTERP_CCW);
      break;
    case 4:
      if (reading_state.nc_data) {
        letter_number();
      } else {
        word_address_state.interpolation = INTERP_LINEAR;
        skip_to_block_end();
      }
      break;
    case 5:
      if (reading_state.nc_data) {
        reading_state.rout_mode = 0;
      } else {
        report_read_error(READ_ERROR_G_CODE, TXT_IGNORING_CODE, 'G', static_cast<long long>(code));
      }
      break;
    // The D word that follows does the work by itself: G54D10 selects the same aperture as D10
    // alone.
    case 54:
    case 55:
      break;
    case 56:
    case 58:
      text_mode(TEXT_DRAWN);
      break;
    case 57:
      text_mode(TEXT_HIDDEN);
      break;
    // Takes effect at once, not at the end of the block: an X already read in this block has been
    // converted with the old scale and keeps its value.
    case 70:
      word_address_state.units = PDF_UNITS_INCH;
      set_scale();
      break;
    case 71:
      word_address_state.units = PDF_UNITS_MM;
      set_scale();
      break;
    case 36:
    case 37:
      region_code(code);
      break;
    case 74:
      word_address_state.full_circle = 0;
      // RS-274-X: only the arc mode changes.
      if (!rs274x.extended) word_address_state.interpolation = INTERP_LINEAR;
      break;
    case 75:
      word_address_state.full_circle = 1;
      break;
    case 90:
      word_address_state.incremental = 0;
      break;
    case 91:
      word_address_state.incremental = 1;
      break;
    case 93:
      word_address_state.origin_from_block = 1;
      break;
    default:
      report_read_error(READ_ERROR_G_CODE, TXT_IGNORING_CODE, 'G', static_cast<long long>(code));
      break;
  }
}

namespace {

// A G without a number acts as G00: a linear move in Gerber data, rout mode in NC data.
void g_code() {
  // The code as read (token_int would hold a long one at 32 bits and name
  // another code in the message).
  g_code_value(letter_number() ? token_state.value : 0);
}

}  // namespace

void d_code_word() {
  if (!letter_number()) {
    report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SYNTAX);
    return;
  }
  d_code_value(token_state.value);  // as read: find_aperture checks its range
}

// Codes 1 to 7 are operations; anything else, 0, 8 and 9 included, is looked up as an aperture.
void d_code_value(int64_t code) {
  switch (code) {
    case 1:
      word_address_state.exposure = EXPOSE_ON;
      // RS-274-X: an operation, at the current point when no coordinate
      // comes with it (a dot of the aperture).
      if (rs274x.extended) word_address_state.pending = 1;
      break;
    case 2:
      word_address_state.exposure = EXPOSE_OFF;
      break;
    // Setting `pending` makes a lone "D03*" flash: new_x and new_y still hold the last position,
    // and the pad goes there.
    case 3:
      word_address_state.exposure = EXPOSE_FLASH;
      word_address_state.pending = 1;
      break;
    case 4:
    case 5:
    case 6:
      report_read_error(READ_ERROR_DASHED, " ignoring dashed lines ");
      break;
    case 7:
      break;
    default: {
      // A selection cancels the operation of its own block, so the coordinates in "X100Y100D10*"
      // only move. The aperture is replaced after the lookup has succeeded; a failed one stops the
      // reading with the old aperture still in place.
      word_address_state.exposure = EXPOSE_OFF;
      word_address_state.pending = 0;
      int position = find_aperture(code);
      if (position < 0) {
        word_address_state.stop = 1;
        return;
      }
      word_address_state.aperture = position;
      word_address_state.aperture_code = static_cast<int>(code);
      break;
    }
  }
}

namespace {

int end_of_data(int code);

// Outside rout mode the code is reported and exposure stays as it was, so a stray routing code
// does not disturb drilling.
void rout_exposure(int64_t code, int exposure) {
  if (reading_state.rout_mode) {
    word_address_state.exposure = exposure;
  } else {
    report_read_error(READ_ERROR_M_CODE, TXT_IGNORING_CODE, 'M', static_cast<long long>(code));
  }
}

}  // namespace

// dispatch ignores the result, so returning 0 does not end the reading by itself; end_of_data sets
// `stop` as well. An M without a number is passed over silently.
int m_code_word() {
  if (!letter_number()) return 1;
  int64_t code = token_state.value;
  switch (code) {
    case 0:
    case 1:
      break;
    // In NC data M02 is passed over and reading goes on; of the M codes, M30 is the one that leads
    // to end_of_data there.
    case 2:
      if (!reading_state.nc_data) return end_of_data(static_cast<int>(code));
      break;
    case 30:
      return end_of_data(static_cast<int>(code));
    case 15:
      rout_exposure(code, EXPOSE_ON);
      break;
    case 16:
    case 17:
      rout_exposure(code, EXPOSE_OFF);
      break;
    case 47:
      skip_to_line_end();
      break;
    case 48:
      if (reading_state.nc_data) return excellon_header();
      report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SKIPPING_HEADER);
      skip_through('%');
      break;
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
      if (word_address_state.text_mode != TEXT_OFF) {
        // Indexed from code 50, so M52 gives 50; the case labels keep the index within 0 to 4.
        // Outside text the same codes lower the routing tool.
        static const int sizes[] = {10, 25, 50, 75, 100};
        word_address_state.text_size = sizes[code - 50];
      } else {
        rout_exposure(code, EXPOSE_ON);
      }
      break;
    case 64:
      word_address_state.origin_from_block = 1;
      break;
    case 71:
    case 72:
      if (reading_state.nc_data) {
        if (excellon_units_word(code)) break;
        word_address_state.units = code == 71 ? PDF_UNITS_INCH : PDF_UNITS_MM;
      } else {
        report_read_error(READ_ERROR_M_CODE, TXT_IGNORING_CODE, 'M', static_cast<long long>(code));
      }
      break;
    default:
      report_read_error(READ_ERROR_M_CODE, TXT_IGNORING_CODE, 'M', static_cast<long long>(code));
      break;
  }
  return 1;
}

namespace {

// After M02 / M30 only block ends and blanks may follow. 1 goes on parsing,
// 0 ends the file.
int end_of_data(int code) {
  // Goes back to the plotter's own origin, dropping any shift made by G93 or M64. With exposure
  // off, execute_block stores nothing; it moves there and clears `pending`, so the main loop finds
  // no unfinished block at the end of the file.
  plotter_origin(&word_address_state.origin_x, &word_address_state.origin_y);
  word_address_state.new_x = word_address_state.origin_x;
  word_address_state.new_y = word_address_state.origin_y;
  word_address_state.exposure = EXPOSE_OFF;
  word_address_state.interpolation = INTERP_LINEAR;
  word_address_state.pending = 1;
  if (!execute_block()) {
    word_address_state.stop = 1;
    return 0;
  }
  for (;;) {
    int t = next_token();
    if (t == TOKEN_END) return 1;
    if (t == ';' && reading_state.nc_data && excellon_comment_line()) continue;
    if (is_block_end(t)) {
      read_errors_set_block(read_errors_block() + 1);
      input_mark_block_start();
      continue;
    }
    if (t == ' ' || t == '\n') continue;
    push_back(t);
    report_read_error(READ_ERROR_ORDINARY, "end of data (M%02d) before end of file", code);
    // Any answer but yes sets `stop`, and the file then counts as incompletely read.
    if (ask_yes_no("Do you wish to continue?") == 1) return 1;
    word_address_state.stop = 1;
    return 0;
  }
}

// "%": a format statement (%FS ... %) or a header block to skip.
void percent_block() {
  // Up to two tokens are read to recognise the block. What is not a format statement is offered to
  // rs274x_parameter_block together with those tokens, and skipped if it is declined.
  int c = next_token();
  if (c == 'F') {
    int s = next_token();
    if (s == 'S') {
      plotter_definition& d = *reading_state.definition;
      // Collected in local copies, so a statement that turns out unreadable leaves the definition
      // as it was.
      uint8_t zero = d.zero_suppression, abs_inc = d.abs_inc;
      int64_t whole = d.whole_digits, precision = d.precision;
      bool more = false;  // other commands follow in the same block
      for (;;) {
        int t = next_token();
        if (t == TOKEN_END || t == '%') break;
        if (t == '*') {
          more = true;
          break;
        }
        switch (t) {
          case 'L':
            zero = PDF_ZERO_LEADING;
            break;
          case 'T':
            zero = PDF_ZERO_TRAILING;
            break;
          case 'A':
            abs_inc = PDF_ABSOLUTE;
            break;
          case 'I':
            abs_inc = PDF_INCREMENTAL;
            break;
          case 'N':
            letter_number();
            break;
          case 'X':
          case 'Y':
            // The last digit is the decimals and the rest the whole digits: X24 gives 24 / 10 = 2
            // and 24 % 10 = 4. Both axes share one format, so the later of X and Y decides.
            if (letter_number() && !token_state.decimal && token_state.value >= 0) {
              whole = token_state.value / 10;
              precision = token_state.value % 10;
            }
            break;
          default:
            break;
        }
      }
      // The counts are checked before they reach the definition: the
      // numbers that follow cannot be read in a format the reading cannot
      // represent, so reading stops.
      int whole_checked = whole > PDF_TOTAL_DIGITS_MAX ? PDF_TOTAL_DIGITS_MAX + 1
                                                       : static_cast<int>(whole);
      // The whole count was capped before its cast to int: a count of 4294967298 would otherwise
      // wrap to 2 and pass the check.
      if (const char* fault = plotter_digits_fault(whole_checked, static_cast<int>(precision))) {
        report_read_error(READ_ERROR_ORDINARY, "format with %lld whole digits cannot be read - %s",
                          static_cast<long long>(whole), fault);
        word_address_state.stop = 1;
        return;
      }
      // A statement that agrees with the definition changes nothing, and the state built up so far
      // is kept.
      if (zero != d.zero_suppression || abs_inc != d.abs_inc || whole != d.whole_digits ||
          precision != d.precision) {
        report_read_error(READ_ERROR_ORDINARY, "switching to embedded data format");
        d.zero_suppression = zero;
        d.abs_inc = abs_inc;
        d.whole_digits = static_cast<uint8_t>(whole);
        d.precision = static_cast<uint8_t>(precision);
        // word_address_setup starts from an empty record. The selected aperture and the note that
        // the arc question was already asked are carried across; position, units and modes return
        // to what the definition gives.
        int aperture = word_address_state.aperture, code = word_address_state.aperture_code,
            asked = word_address_state.asked_full_circle;
        word_address_setup();
        word_address_state.aperture = aperture;
        word_address_state.aperture_code = code;
        word_address_state.asked_full_circle = asked;
        rs274x_after_setup();
      }
      // Comes after the setup, which would wipe anything these commands change in
      // word_address_state.
      if (more) rs274x_parameter_rest();
      return;
    }
    if (rs274x_parameter_block(c, s)) return;
    c = s;
  } else if (rs274x_parameter_block(c, 0)) {
    return;
  }
  report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SKIPPING_HEADER);
  // When the closing "%" has already been read, skipping would run on through the data to the next
  // "%".
  if (c != '%' && c != TOKEN_END) skip_through('%');
}

}  // namespace

void centre_word(int axis) { centre_word_value(axis, letter_number()); }

// `has` tells whether a number came with the letter. A negative offset makes no sense in quadrant
// mode, where offsets are magnitudes, so it hints that the file means full-circle arcs. The
// question is asked once; after a yes the stored offset is used with its sign.
void centre_word_value(int axis, int has) {
  if (set_centre_offset(axis, has)) return;
  if (word_address_state.full_circle) return;
  int64_t value = axis == 'I' ? word_address_state.off_i : word_address_state.off_j;
  if (value >= 0) return;
  report_read_error(READ_ERROR_ORDINARY, "negative %c code", axis);
  bool turned_on = false;
  if (!word_address_state.asked_full_circle) {
    word_address_state.asked_full_circle = 1;
    if (ask_yes_no("Do you want full 360 arcs turned on?") == 1) {
      word_address_state.full_circle = 1;
      turned_on = true;
    }
  }
  if (axis == 'J' && !turned_on) report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SYNTAX);
}

namespace {

// Gerber data that meet a T word may be NC data read with the wrong format.
void t_word() {
  if (!reading_state.nc_data) {
    if (ask_yes_no("T code encountered - is this NC data?") != 1) {
      report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SYNTAX);
      return;
    }
    // nc_data has to be set before set_token_modes, which turns the magtape filter off for NC
    // data. The layer is moved to the rack together with reading_state.set, so that both name the
    // same set.
    reading_state.nc_data = 1;
    reading_state.rout_mode = 0;
    reading_state.set = RACK_SET;
    layer_set_aperture_set(reading_state.layer, RACK_SET);
    word_address_state.exposure = EXPOSE_FLASH;
    word_address_state.flash_draw_check = 0;
    set_token_modes();
  }
  if (!letter_number()) {
    report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SYNTAX);
    return;
  }
  int64_t tool = token_state.value;  // as read: find_aperture checks its range
  if (reading_state.rout_mode) word_address_state.exposure = EXPOSE_OFF;
  int defined = excellon_tool_word(tool);
  // Three outcomes: a position is used as it is, EXCELLON_NO_TOOL deselects, and any other
  // negative value goes on to the ordinary lookup. After deselecting, a hole is reported as having
  // no tool instead of being drilled with the previous one.
  if (defined >= 0 || defined == EXCELLON_NO_TOOL) {
    word_address_state.aperture = defined >= 0 ? defined : -1;
    word_address_state.aperture_code = static_cast<int>(tool);
    if (defined < 0) word_address_state.pending = 0;
    return;
  }
  // T0 leaves the previous tool selected, but a coordinate in the same block is no longer drilled.
  if (tool == 0) {
    word_address_state.pending = 0;
    return;
  }
  int position = find_aperture(tool);
  if (position < 0) {
    word_address_state.stop = 1;
    return;
  }
  word_address_state.aperture = position;
  word_address_state.aperture_code = static_cast<int>(tool);
}

// R and A of NC data: rout mode and the radius of the next arc.
void radius_word() {
  nc_rout_mode_on();
  int64_t nm = 0;
  // The 0 leaves out the trailing-zero factor, so the digits count as written. An R without a
  // number gives radius 0, which arc_general reports. The sign is kept, as it chooses the side of
  // the chord on which the centre lies.
  if (!scaled_number(letter_number(), 0, &nm)) {
    report_read_error(READ_ERROR_ORDINARY, "%c value out of range", 'R');
    word_address_state.stop = 1;
    return;
  }
  word_address_state.radius = static_cast<double>(nm);
}

void dispatch(int t) {
  // quest_word gets the first look at each token; what it does not take is handled like any other
  // data.
  if (reading_state.quest_data && quest_word(t)) return;
  switch (t) {
    case 'G':
      g_code();
      break;
    case 'D':
      d_code_word();
      break;
    case 'M':
      m_code_word();
      break;
    case 'X':
      set_x(letter_number());
      break;
    case 'Y':
      set_y(letter_number());
      break;
    case 'I':
    case 'J':
      centre_word(t);
      break;
    case 'N':
      letter_number();
      break;
    case '%':
      // In NC and Quest data the "%" is passed over; read as a header, it would swallow the data
      // up to the next "%".
      if (!reading_state.nc_data && !reading_state.quest_data) percent_block();
      break;
    case '[':
      report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SKIPPING_HEADER);
      skip_through(']');
      break;
    case '~':
      report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SKIPPING_HEADER);
      skip_through('\n');
      break;
    case ' ':
    case '\n':
      break;
    case 'T':
      t_word();
      break;
    case '/':
      if (reading_state.nc_data) skip_to_line_end();
      break;
    case 'R':
    case 'A':
      if (reading_state.nc_data) {
        radius_word();
      } else {
        report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SYNTAX);
      }
      break;
    case 'S':
    case 'F':
      if (reading_state.nc_data) {
        letter_number();
      } else {
        report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SYNTAX);
      }
      break;
    case '(':
      if (reading_state.nc_data) {
        skip_through(')');
      } else {
        report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SYNTAX);
      }
      break;
    default:
      report_read_error(READ_ERROR_ORDINARY, "%s", TXT_SYNTAX);
      break;
  }
}

}  // namespace

// The definition and the nc_data, rout_mode and quest_data flags must be settled beforehand. Units
// are set before set_scale, which reads them, and any unit other than millimetres counts as
// inches.
void word_address_setup() {
  const plotter_definition& d = *reading_state.definition;
  word_address_state = word_address_state_record{};
  plotter_origin(&word_address_state.origin_x, &word_address_state.origin_y);
  word_address_state.cur_x = word_address_state.new_x = word_address_state.origin_x;
  word_address_state.cur_y = word_address_state.new_y = word_address_state.origin_y;
  word_address_state.full_circle = d.arc_style == PDF_ARC_FULL_360;
  word_address_state.incremental = d.abs_inc == PDF_INCREMENTAL;
  word_address_state.units = d.units == PDF_UNITS_MM ? PDF_UNITS_MM : PDF_UNITS_INCH;
  set_scale();
  word_address_state.modal_flash = d.modal_tool_peck != 0;
  word_address_state.flash_draw_check =
      d.flash_draw_check != 0 && !reading_state.nc_data && !reading_state.quest_data;
  if (reading_state.quest_data) quest_setup();
  if (reading_state.nc_data && !reading_state.rout_mode) word_address_state.exposure = EXPOSE_FLASH;
  set_token_modes();
}

void word_address_set_units(int units) {
  word_address_state.units = units;
  set_scale();
}

namespace {

int parse_file_blocks() {
  word_address_setup();
  input_mark_block_start();
  const bool plain_blocks_possible = !reading_state.nc_data && !reading_state.quest_data;
  for (;;) {
    if (word_address_state.stop) return 0;
    // Tried again after each token, so the scan can take over the rest of a block whose first
    // words it refused. When it returns 0 it has consumed nothing.
    if (plain_blocks_possible && scan_plain_block()) continue;
    int t = next_token();
    if (t == TOKEN_END) {
      // The input can also end because it was stopped or failed; the block left open may then be
      // cut short, so it is not executed.
      if (input_was_stopped() || input_read_failed()) return 0;
      // A last block without its end character is still the data's last
      // block: it ends as if its end character had come.
      if (word_address_state.pending) end_block(last_block_end());
      return word_address_state.stop ? 0 : 1;
    }
    if (t == TOKEN_NUMBER) continue;  // a number without its letter
    if (is_block_end(t)) {
      if (t == ';' && reading_state.nc_data && excellon_comment_line()) continue;
      end_block(t);
      continue;
    }
    dispatch(t);
  }
}

}  // namespace

// Answers 1 only when the blocks were read to the end without a stop and the RS-274-X part could
// be finished too.
int parse_word_address_file() {
  rs274x_begin_file();
  int complete = parse_file_blocks();
  // What an RS-274-X file left open (a region, a step and repeat) is
  // finished with what was read, also after a stop.
  if (!rs274x_end_file()) complete = 0;
  return complete;
}

// Unlike word_address_setup this needs no definition: the record simply returns to its defaults.
void word_address_reset() { word_address_state = word_address_state_record{}; }
