// HPGL pens: selection, the check against the aperture set, adding pens.
#include "readers/hpgl_pens.h"

#include <cstdint>

#include "core/messages.h"
#include "core/round.h"
#include "data/aperture_list.h"
#include "data/aperture_margin.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_state.h"
#include "readers/read_framework.h"

namespace {

bool reading_rack() { return reading_state.set == RACK_SET; }

void report_missing(int pen) {
  if (reading_rack()) {
    hpgl_report("Tool T%02d is not in the drill rack", pen);
  } else {
    hpgl_report("Aperture code %c%02d is not in aperture list %s", 'P', pen,
                aperture_set_letter(reading_state.set));
  }
}

// A pen beyond what any list or rack can hold: said so, never offered for
// adding. Numbers are held at 32 bits when read, so the largest may stand
// for more.
void report_out_of_range(int pen) {
  const char* more = pen == INT32_MAX ? " or more" : "";
  if (reading_rack()) {
    hpgl_report("Tool T%02d%s is out of range (T1-T%d)", pen, more, RACK_MAX);
  } else {
    hpgl_report("Aperture code %c%02d%s is out of range (%c1-%c%d)", 'P', pen, more, 'P', 'P',
                APERTURE_LIST_MAX);
  }
}

// The set grown to `pen` entries; the new ones as a pen of the current
// thickness would draw. 1 added, 0 the set cannot hold it, -1 no memory.
int add_pens(int pen) {
  int units = reading_state.run.system_units;
  if (reading_rack()) {
    const uint8_t* old = aperture_set(RACK_SET);
    int first = old ? set_count(old) : 0;
    int grown = drill_rack_grow(pen, units);
    if (grown == RACK_GROW_NO_MEMORY) return -1;
    if (grown != RACK_GROWN) return 0;
    uint8_t* rack = aperture_set(RACK_SET);
    for (int p = first; p < pen; ++p) {
      uint8_t* e = rack_entry_at(rack, p);
      put_i32(e + RKE_DIAMETER, HPGL_ADDED_DRILL);
      e[RKE_TYPE] = APT_DRILL;
    }
  } else {
    const uint8_t* old = aperture_set(reading_state.set);
    int first = old ? set_count(old) : 0;
    int grown = aperture_list_grow(reading_state.set, pen, units);
    if (grown < 0) return -1;
    if (grown == 0) return 0;
    uint8_t* list = aperture_set(reading_state.set);
    int32_t width = round_to_long(hpgl_state.pen_thickness * HPGL_UNIT_NM);
    for (int p = first; p < pen; ++p) {
      aperture_entry e;
      e.type_byte = APT_ROUND;
      e.code = static_cast<int16_t>(10 + p);
      e.secondary = static_cast<int16_t>(p + 1);
      e.r90 = static_cast<int16_t>(p);
      e.set_x(width);
      e.set_y(0);
      encode_aperture_entry(e, aperture_entry_at(list, p));
    }
  }
  aperture_margin_forget();
  return 1;
}

void add_missing_pen(int pen) {
  report_missing(pen);
  if (reading_state.add_decision != ADD_YES &&
      ask_yes_no("Do you want to automatically add to the list?") == 1) {
    reading_state.add_decision = ADD_YES;
  }
  if (reading_state.add_decision == ADD_YES) {
    int added = add_pens(pen);
    if (added < 0) {
      hpgl_report("%s", TXT_OUT_OF_MEMORY);
      hpgl_stop();
    } else if (added == 0) {
      hpgl_report("%s", reading_rack() ? "rack is full" : "list is full");
    } else {
      hpgl_report("Added to list");
    }
  }
}

}  // namespace

void select_pen(double number) {
  int32_t pen = hpgl_integer(number);
  if (pen < 1) {
    pen_up();
    return;
  }
  const uint8_t* set = aperture_set(reading_state.set);
  if (set && set_count(set) >= pen) {
    hpgl_state.pen_position = pen - 1;
    return;
  }
  if (pen > (reading_rack() ? RACK_MAX : APERTURE_LIST_MAX)) {
    report_out_of_range(pen);
  } else {
    add_missing_pen(pen);
  }
  // A pen the records cannot name keeps the pen before it.
  if (pen <= HPGL_PEN_MAX) hpgl_state.pen_position = pen - 1;
}
