// Aperture codes and tool numbers: lookup in the layer's set, adding missing
// ones to the list or the rack.
#include "readers/find_aperture.h"

#include <bitset>
#include <cstdlib>
#include <cstring>

#include "data/aperture_margin.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/heap.h"
#include "readers/gerber_parser.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "ui/messages.h"

namespace {

struct provisional_state {
  std::bitset<APERTURE_LIST_MAX + 1> marks[APERTURE_LIST_COUNT];
};
provisional_state provisional;

int find_list_code(const uint8_t* list, int code) {
  if (code < INT16_MIN || code > INT16_MAX) return -1;
  for (int p = set_count(list) - 1; p >= 0; --p) {
    if (get_i16(aperture_entry_at(list, p) + APE_CODE) == code) return p;
  }
  return -1;
}

int lookup(int code) {
  const uint8_t* set = aperture_set(reading.set);
  if (!set) return -1;
  int count = set_count(set);
  if (reading.nc_data) {
    int tool = reading.quest_data ? code + 1 : code;
    return tool >= 1 && tool <= count ? tool - 1 : -1;
  }
  if (reading.quest_data) return code >= 0 && code < count ? code : -1;
  return find_list_code(set, code);
}

void report_missing(int code) {
  if (reading.nc_data) {
    report_read_error(READ_ERROR_ORDINARY, "Tool T%02d is not in the drill rack", code);
  } else if (reading.quest_data) {
    report_read_error(READ_ERROR_ORDINARY, "Aperture code %c%02d is not in aperture list %s", 'I',
                      code, aperture_set_letter(reading.set));
  } else {
    report_read_error(READ_ERROR_ORDINARY, "Aperture code %c%02d is not in aperture list %s",
                      code < 0 ? 'E' : 'D', std::abs(code), aperture_set_letter(reading.set));
  }
}

// A set image of `count` entries holding the old entries; the new entries
// are zero. Null (after "out of memory") when there is no memory.
uint8_t* grown_image(const uint8_t* old, int header_and_entries, int old_bytes) {
  auto* image = static_cast<uint8_t*>(alloc_memory(static_cast<size_t>(header_and_entries)));
  if (!image) {
    report_read_error(READ_ERROR_ORDINARY, "%s", TXT_OUT_OF_MEMORY);
    return nullptr;
  }
  std::memset(image, 0, static_cast<size_t>(header_and_entries));
  if (old) std::memcpy(image, old, static_cast<size_t>(old_bytes));
  return image;
}

void replace_image(uint8_t* old, uint8_t* image) {
  aperture_set_install(reading.set, image);
  if (old) free_memory(old);
}

int add_to_list(int code) {
  uint8_t* old = aperture_set(reading.set);
  int old_count = old ? set_count(old) : 0;
  int first_new = old_count;
  int new_count = reading.quest_data ? code + 1 : old_count + 1;
  if (new_count > APERTURE_LIST_MAX || new_count <= old_count) {
    report_read_error(READ_ERROR_ORDINARY, "list is full");
    return -1;
  }
  uint8_t* image = grown_image(old, aperture_list_bytes(new_count),
                               old ? aperture_list_bytes(old_count) : 0);
  if (!image) return -1;
  aperture_set_header h = old ? decode_set_header(old) : aperture_set_header{};
  if (!old) h.units = static_cast<uint8_t>(reading.run.system_units);
  h.version = APERTURE_LIST_VERSION;
  h.count = static_cast<int16_t>(new_count);
  h.status |= APERTURE_LIST_CHANGED;
  encode_set_header(h, image);
  for (int p = first_new; p < new_count; ++p) {
    uint8_t* e = aperture_entry_at(image, p);
    if (reading.quest_data) {
      e[APE_TYPE] = APT_ROUND;
      put_i16(e + APE_CODE, static_cast<int16_t>(p + 10));
      put_i16(e + APE_SECONDARY, static_cast<int16_t>(p));
    } else {
      e[APE_TYPE] = wa.exposure == EXPOSE_FLASH ? APT_ROUND : APT_DRAW;
      put_i16(e + APE_CODE, static_cast<int16_t>(code));
      put_i16(e + APE_SECONDARY, static_cast<int16_t>(new_count));
    }
    put_i16(e + APE_R90, static_cast<int16_t>(p));
  }
  replace_image(old, image);
  int position = new_count - 1;
  if (!reading.quest_data && reading.set < APERTURE_LIST_COUNT && wa.flash_draw_check) {
    provisional.marks[reading.set].set(static_cast<size_t>(position));
  }
  report_read_error(READ_ERROR_ORDINARY, "Added to list");
  return position;
}

int add_to_rack(int code) {
  int tool = reading.quest_data ? code + 1 : code;
  uint8_t* old = aperture_set(RACK_SET);
  int old_count = old ? set_count(old) : 0;
  if (tool > RACK_MAX) {
    report_read_error(READ_ERROR_ORDINARY, "rack is full");
    return -1;
  }
  if (tool < 1 || tool <= old_count) return -1;
  uint8_t* image = grown_image(old, rack_bytes(tool), old ? rack_bytes(old_count) : 0);
  if (!image) return -1;
  aperture_set_header h = old ? decode_set_header(old) : aperture_set_header{};
  if (!old) h.units = static_cast<uint8_t>(reading.run.system_units);
  h.version = RACK_VERSION;
  h.count = static_cast<int16_t>(tool);
  h.status = 1;
  encode_set_header(h, image);
  for (int p = old_count; p < tool; ++p) {
    rack_entry e;
    e.units = static_cast<uint8_t>(reading.run.system_units);
    encode_rack_entry(e, rack_entry_at(image, p));
  }
  replace_image(old, image);
  report_read_error(READ_ERROR_ORDINARY, "Added to list");
  return tool - 1;
}

}  // namespace

int find_aperture(int code) {
  int position = lookup(code);
  if (position >= 0) return position;
  report_missing(code);
  if (reading.add_decision != ADD_YES) {
    if (ask_yes_no("Do you want to automatically add to the list?") == 1) {
      reading.add_decision = ADD_YES;
    }
  }
  if (reading.add_decision != ADD_YES) return -1;
  return reading.nc_data ? add_to_rack(code) : add_to_list(code);
}

int aperture_is_provisional(int set, int position) {
  if (set < 0 || set >= APERTURE_LIST_COUNT || position < 0 || position > APERTURE_LIST_MAX)
    return 0;
  return provisional.marks[set].test(static_cast<size_t>(position)) ? 1 : 0;
}

void aperture_settle_type(int set, int position, int type) {
  if (!aperture_is_provisional(set, position)) return;
  provisional.marks[set].reset(static_cast<size_t>(position));
  uint8_t* list = aperture_set(set);
  if (!list || position >= set_count(list)) return;
  uint8_t* e = aperture_entry_at(list, position);
  e[APE_TYPE] = static_cast<uint8_t>((e[APE_TYPE] & ~APERTURE_TYPE_MASK) | type);
  aperture_margin_forget();
}

void find_aperture_begin_run() { provisional = provisional_state{}; }
void find_aperture_reset() { provisional = provisional_state{}; }
