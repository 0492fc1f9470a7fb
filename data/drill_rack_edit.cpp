// Editing the drill rack: drills added and removed, diameters, invisible
// marks and units, and the lines the editor shows and prints.
#include <cmath>
#include <cstring>

#include "core/messages.h"
#include "core/round.h"
#include "data/aperture_margin.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/drill_rack_internal.h"
#include "data/heap.h"
#include "data/layer_table.h"
#include "data/units.h"

namespace {

// Entered values closer than this to the shown one are the shown value
// typed again (the comparison allows for the binary fractions of doubles).
constexpr double SAME_VALUE = 0.0001 - 1e-9;

// Guards the editing calls twice over: a null rack and an index outside 0 to count - 1 both fail,
// so a caller that passes this check may index the image directly.
bool position_valid(const uint8_t* rack, int position) {
  return rack && position >= 0 && position < set_count(rack);
}

// The units byte comes from the image and is used to pick a unit, so a value outside the known
// units falls back to mm instead of reaching unit_of.
int rack_units(const uint8_t* rack) {
  int u = rack[SET_UNITS];
  return u >= 0 && u < UNIT_COUNT ? u : UNIT_MM;
}

// Rounds the way the editor line displays the value, to the unit's own number of decimals: with 3
// decimals, a stored 1.23456 gives 1.235. rack_set_diameter compares typed input with this, not
// with the finer stored value.
double shown_diameter(const uint8_t* rack, int position) {
  const unit_info& u = unit_of(rack_units(rack));
  double value = get_i32(rack_entry_at(rack, position) + RKE_DIAMETER) * u.per_internal;
  double scale = std::pow(10.0, u.decimals);
  return std::round(value * scale) / scale;
}

}  // namespace

void rack_sizes_changed() {
  aperture_margin_forget();
  for (int l = 0; l < LAYER_COUNT; ++l) {
    if (layer_table[l].aperture_set == RACK_SET && layer_holds_data(l))
      layer_table[l].extents_stale = 3;
  }
}

// Looks the rack up itself, so it also works right after drill_rack_install has replaced the
// image. Pass 0 for `sizes` when no diameter changed, which spares the layers a recomputation.
void rack_mark_changed(int sizes) {
  uint8_t* rack = drill_rack();
  if (!rack) return;
  rack[SET_STATUS] = 1;
  if (sizes) rack_sizes_changed();
}

int rack_insert_drill(int position, int units) {
  uint8_t* rack = drill_rack();
  if (!rack) {
    message_error("%s", TXT_NO_RACK);
    return 0;
  }
  int count = set_count(rack);
  if (count >= RACK_MAX) {
    message_error("%s", TXT_RACK_FULL);
    return 0;
  }
  // Out-of-range positions are clamped, not refused: a negative one inserts at the front, and one
  // past the end appends.
  if (position < 0) position = 0;
  if (position > count) position = count;
  // The new image already holds the header, the entries before `position` and a blank drill at
  // `position`; only the tail is still to be copied.
  uint8_t* image = rack_image_of(count + 1, units, rack, position);
  if (!image) {
    message_error("%s", TXT_OUT_OF_MEMORY);
    return 0;
  }
  // With 5 drills and position 2, old entries 2 to 4 land at 3 to 5. This must come before the
  // install, which frees the image being copied from. Appending copies zero bytes.
  std::memcpy(rack_entry_at(image, position + 1), rack_entry_at(rack, position),
              static_cast<size_t>(count - position) * RACK_ENTRY_SIZE);
  drill_rack_install(image);
  rack_mark_changed(1);
  return 1;
}

int rack_remove_drill(int position) {
  uint8_t* rack = drill_rack();
  if (!position_valid(rack, position)) return 0;
  int count = set_count(rack);
  // A rack of no drills cannot be saved and loaded again.
  if (count <= 1) {
    message_error("%s", TXT_LAST_DRILL);
    return 0;
  }
  // Anything but Yes goes back to the caller unchanged, so No and Esc stay distinguishable and the
  // rack is untouched.
  int answer = ask_yes_no("%s", TXT_REMOVE_DRILL);
  if (answer != 1) return answer;
  // The ranges overlap, hence memmove. With 5 drills and position 1, entries 2 to 4 move to 1 to 3
  // and the vacated slot 4 is cleared.
  std::memmove(rack_entry_at(rack, position), rack_entry_at(rack, position + 1),
               static_cast<size_t>(count - position - 1) * RACK_ENTRY_SIZE);
  std::memset(rack_entry_at(rack, count - 1), 0, RACK_ENTRY_SIZE);
  // The image is edited in place and keeps its allocated size; saving works out its length from
  // this count, so the cleared slot is not written.
  put_i16(rack + SET_COUNT, static_cast<int16_t>(count - 1));
  rack_mark_changed(1);
  return 1;
}

int rack_set_diameter(int position, double value) {
  uint8_t* rack = drill_rack();
  if (!position_valid(rack, position) || !std::isfinite(value)) return 0;
  if (value < 0) {
    message_error("value too small");
    return 0;
  }
  // Retyping the displayed value must not degrade the stored one: 1.23456 shown as 1.235 stays
  // 1.23456 when 1.235 is entered.
  if (std::fabs(value - shown_diameter(rack, position)) < SAME_VALUE) return 0;
  const unit_info& u = unit_of(rack_units(rack));
  put_i32(rack_entry_at(rack, position) + RKE_DIAMETER, round_to_long(value * u.per_unit));
  rack_mark_changed(1);
  return 1;
}

// An equal diameter returns before the units byte is written, so `units` takes effect only
// together with a new diameter.
int rack_put_diameter(int position, int32_t nm, int units) {
  uint8_t* rack = drill_rack();
  if (!position_valid(rack, position) || nm < 0) return 0;
  uint8_t* e = rack_entry_at(rack, position);
  if (get_i32(e + RKE_DIAMETER) == nm) return 0;
  put_i32(e + RKE_DIAMETER, nm);
  e[RKE_UNITS] = static_cast<uint8_t>(units);
  rack_mark_changed(1);
  return 1;
}

int rack_is_invisible(int position) {
  const uint8_t* rack = drill_rack();
  if (!position_valid(rack, position)) return 0;
  return (rack_entry_at(rack, position)[RKE_TYPE] & RACK_INVISIBLE) ? 1 : 0;
}

int rack_set_invisible(const int* positions, int n, int invisible) {
  uint8_t* rack = drill_rack();
  int changed = 0;
  for (int i = 0; rack && i < n; ++i) {
    if (!position_valid(rack, positions[i])) continue;
    uint8_t& type = rack_entry_at(rack, positions[i])[RKE_TYPE];
    uint8_t to = invisible ? static_cast<uint8_t>(type | RACK_INVISIBLE)
                           : static_cast<uint8_t>(type & ~RACK_INVISIBLE);
    // Counting only real changes makes repeats harmless: marking positions 2, 2 and 9 in a rack of
    // 5 visible drills returns 1, and a call that changes nothing leaves the status byte alone.
    if (to != type) {
      type = to;
      ++changed;
    }
  }
  if (changed) rack_mark_changed(0);
  return changed;
}

// Only the header's units byte moves on, wrapping after the last unit; diameters stay in
// nanometres and the entries keep their own units bytes.
void rack_cycle_units() {
  uint8_t* rack = drill_rack();
  if (!rack) return;
  rack[SET_UNITS] = static_cast<uint8_t>((rack_units(rack) + 1) % UNIT_COUNT);
  rack_mark_changed(0);
}

void rack_editor_line(int position, char* out, int size) {
  if (!out || size <= 0) return;
  // Emptied first, so an invalid position leaves a valid empty string.
  out[0] = 0;
  const uint8_t* rack = drill_rack();
  if (!position_valid(rack, position)) return;
  const unit_info& u = unit_of(rack_units(rack));
  double value = get_i32(rack_entry_at(rack, position) + RKE_DIAMETER) * u.per_internal;
  // Tool numbers shown are 1-based, so position 0 prints as T1. Output longer than `size` is cut
  // but still terminated.
  std::snprintf(out, static_cast<size_t>(size), "T%-3d %-6.*f%s %s", position + 1, u.decimals,
                value, u.suffix, rack_is_invisible(position) ? "*" : " ");
}

int print_drill_rack(FILE* out) {
  if (!out) return 0;
  std::fprintf(out, "%s\n", TXT_RACK_HEADING);
  char line[80];
  for (int p = 0; p < drill_rack_count(); ++p) {
    rack_editor_line(p, line, static_cast<int>(sizeof line));
    std::fprintf(out, "%s\n", line);
  }
  // The stream's error flag is sticky, so one test after the loop covers the heading and every
  // line. Without a rack only the heading is printed.
  return std::ferror(out) ? 0 : 1;
}
