// Aperture codes and tool numbers: lookup in the layer's set, adding missing
// ones to the list or the rack.
#include "readers/find_aperture.h"

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/aperture_list.h"
#include "data/aperture_margin.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "readers/gerber_parser.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/read_tokens.h"
#include "readers/rs274x.h"
#include "readers/rs274x_apertures.h"
#include "core/messages.h"

namespace {

struct provisional_state {
  std::bitset<APERTURE_LIST_MAX + 1> marks[APERTURE_LIST_COUNT];
};
provisional_state provisional;

// The codes the set of this data can hold at all: D codes (negative ones
// are E codes) are the 16-bit code of a list entry, Quest codes are list
// positions, tools are rack positions plus one (Quest NC data: the tool
// number is the position; T0 there selects nothing, as in all NC data).
struct code_range {
  int64_t low;
  int64_t high;
};

code_range codes_the_set_can_hold() {
  if (reading_state.nc_data) {
    return code_range{1, reading_state.quest_data ? RACK_MAX - 1 : RACK_MAX};
  }
  if (reading_state.quest_data) return {0, APERTURE_LIST_MAX - 1};
  return {INT16_MIN, INT16_MAX};
}

// The number of a code as read; a number too long for the token reader is
// held at its limit, and said so.
void code_number_text(char* out, size_t size, int64_t number) {
  const char* beyond = number >= TOKEN_VALUE_LIMIT    ? " or more"
                       : number <= -TOKEN_VALUE_LIMIT ? " or less"
                                                      : "";
  std::snprintf(out, size, "%02lld%s", static_cast<long long>(number), beyond);
}

// A code no entry of the set can hold: reported as out of range, with the
// range, and never offered for adding.
void report_out_of_range(int64_t code, code_range range) {
  char number[48];
  if (reading_state.nc_data) {
    code_number_text(number, sizeof number, code);
    report_read_error(READ_ERROR_ORDINARY, "Tool T%s is out of range (T%lld-T%lld)", number,
                      static_cast<long long>(range.low), static_cast<long long>(range.high));
  } else if (reading_state.quest_data) {
    code_number_text(number, sizeof number, code);
    report_read_error(READ_ERROR_ORDINARY, "Aperture code I%s is out of range (I%lld-I%lld)",
                      number, static_cast<long long>(range.low),
                      static_cast<long long>(range.high));
  } else {
    // The token reader holds numbers within +-TOKEN_VALUE_LIMIT, so the
    // magnitude of an E code cannot overflow.
    bool e_code = code < 0;
    code_number_text(number, sizeof number, e_code ? -code : code);
    report_read_error(READ_ERROR_ORDINARY, "Aperture code %c%s is out of range (at most %c%lld)",
                      e_code ? 'E' : 'D', number, e_code ? 'E' : 'D',
                      e_code ? -static_cast<long long>(range.low)
                             : static_cast<long long>(range.high));
  }
}

int find_list_code(const uint8_t* list, int code) {
  for (int p = set_count(list) - 1; p >= 0; --p) {
    if (get_i16(aperture_entry_at(list, p) + APE_CODE) == code) return p;
  }
  return -1;
}

int lookup(int code) {
  const uint8_t* set = aperture_set(reading_state.set);
  if (!set) return -1;
  int count = set_count(set);
  if (reading_state.nc_data) {
    int tool = reading_state.quest_data ? code + 1 : code;
    return tool >= 1 && tool <= count ? tool - 1 : -1;
  }
  if (reading_state.quest_data) return code >= 0 && code < count ? code : -1;
  return find_list_code(set, code);
}

void report_missing(int code) {
  if (reading_state.nc_data) {
    report_read_error(READ_ERROR_ORDINARY, "Tool T%02d is not in the drill rack", code);
  } else if (reading_state.quest_data) {
    report_read_error(READ_ERROR_ORDINARY, "Aperture code %c%02d is not in aperture list %s", 'I',
                      code, aperture_set_letter(reading_state.set));
  } else {
    report_read_error(READ_ERROR_ORDINARY, "Aperture code %c%02d is not in aperture list %s",
                      code < 0 ? 'E' : 'D', std::abs(code), aperture_set_letter(reading_state.set));
  }
}

void out_of_memory() { report_read_error(READ_ERROR_ORDINARY, "%s", TXT_OUT_OF_MEMORY); }

int add_to_list(int code) {
  int units = reading_state.run.system_units;
  const uint8_t* old = aperture_list(reading_state.set);
  int old_count = old ? set_count(old) : 0;
  if (reading_state.quest_data) {
    // Quest codes are positions: the list grows until the code exists.
    int grown = aperture_list_grow(reading_state.set, code + 1, units);
    if (grown <= 0) {
      if (grown < 0) {
        out_of_memory();
      } else {
        report_read_error(READ_ERROR_ORDINARY, "list is full");
      }
      return -1;
    }
    uint8_t* list = aperture_list(reading_state.set);
    for (int p = old_count; p <= code; ++p) {
      aperture_entry e;
      e.type_byte = APT_ROUND;
      e.code = static_cast<int16_t>(p + 10);
      e.secondary = static_cast<int16_t>(p);
      e.r90 = static_cast<int16_t>(p);
      encode_aperture_entry(e, aperture_entry_at(list, p));
    }
    report_read_error(READ_ERROR_ORDINARY, "Added to list");
    return code;
  }
  aperture_entry e;
  e.type_byte = word_address_state.exposure == EXPOSE_FLASH ? APT_ROUND : APT_DRAW;
  e.code = static_cast<int16_t>(code);  // within the 16-bit range (find_aperture)
  e.secondary = static_cast<int16_t>(old_count + 1);
  e.r90 = static_cast<int16_t>(old_count);
  int position = aperture_list_append(reading_state.set, e, units);
  if (position == -2) {
    report_read_error(READ_ERROR_ORDINARY, "list is full");
    return -1;
  }
  if (position < 0) {
    out_of_memory();
    return -1;
  }
  if (word_address_state.flash_draw_check) {
    provisional.marks[reading_state.set].set(static_cast<size_t>(position));
    ++provisional_mark_count;
  }
  report_read_error(READ_ERROR_ORDINARY, "Added to list");
  return position;
}

int add_to_rack(int code) {
  int tool = reading_state.quest_data ? code + 1 : code;
  switch (drill_rack_grow(tool, reading_state.run.system_units)) {
    case RACK_GROWN:
      report_read_error(READ_ERROR_ORDINARY, "Added to list");
      return tool - 1;
    case RACK_GROW_FULL:
      report_read_error(READ_ERROR_ORDINARY, "%s", TXT_RACK_FULL);
      return -1;
    case RACK_GROW_NO_MEMORY:
      out_of_memory();
      return -1;
    default:  // not reached: find_aperture passes only tools the rack can hold
      return -1;
  }
}

}  // namespace

int find_aperture(int64_t number) {
  code_range range = codes_the_set_can_hold();
  if (number < range.low || number > range.high) {
    report_out_of_range(number, range);
    return -1;
  }
  int code = static_cast<int>(number);
  // RS-274-X: the file's own definition of the code.
  if (rs274x.extended && !reading_state.nc_data && !reading_state.quest_data) {
    int defined = defined_aperture_position(code);
    if (defined >= 0) return defined;
  }
  int position = lookup(code);
  if (position >= 0) return position;
  report_missing(code);
  if (reading_state.add_decision != ADD_YES) {
    if (ask_yes_no("Do you want to automatically add to the list?") == 1) {
      reading_state.add_decision = ADD_YES;
    }
  }
  if (reading_state.add_decision != ADD_YES) return -1;
  return reading_state.nc_data ? add_to_rack(code) : add_to_list(code);
}

int provisional_mark_count = 0;

int aperture_is_provisional_mark(int set, int position) {
  if (set < 0 || set >= APERTURE_LIST_COUNT || position < 0 || position > APERTURE_LIST_MAX)
    return 0;
  return provisional.marks[set].test(static_cast<size_t>(position)) ? 1 : 0;
}

void aperture_settle_type(int set, int position, int type) {
  if (!aperture_is_provisional(set, position)) return;
  provisional.marks[set].reset(static_cast<size_t>(position));
  --provisional_mark_count;
  uint8_t* list = aperture_set(set);
  if (!list || position >= set_count(list)) return;
  uint8_t* e = aperture_entry_at(list, position);
  e[APE_TYPE] = static_cast<uint8_t>((e[APE_TYPE] & ~APERTURE_TYPE_MASK) | type);
  aperture_margin_forget();
}

void find_aperture_begin_run() {
  provisional = provisional_state{};
  provisional_mark_count = 0;
}
void find_aperture_reset() { find_aperture_begin_run(); }
