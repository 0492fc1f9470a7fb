// Sorting a list on its D codes, and renumbering the stored records of the
// layers attached to it so that they keep their apertures.
#include <cstring>

#include "data/aperture_list_internal.h"
#include "data/aperture_margin.h"

namespace {

void swap_entries(uint8_t* list, int i) {
  uint8_t tmp[APERTURE_ENTRY_SIZE];
  uint8_t* a = aperture_entry_at(list, i);
  uint8_t* b = aperture_entry_at(list, i + 1);
  std::memcpy(tmp, a, sizeof tmp);
  std::memcpy(a, b, sizeof tmp);
  std::memcpy(b, tmp, sizeof tmp);
  // R90 links follow the entries they point at.
  int count = set_count(list);
  for (int p = 0; p < count; ++p) {
    uint8_t* e = aperture_entry_at(list, p);
    int r90 = get_i16(e + APE_R90);
    if (r90 == i)
      put_i16(e + APE_R90, static_cast<int16_t>(i + 1));
    else if (r90 == i + 1)
      put_i16(e + APE_R90, static_cast<int16_t>(i));
  }
}

}  // namespace

int sort_aperture_list(int set, int reset_links) {
  uint8_t* list = aperture_list(set);
  if (!list) return 0;
  int count = set_count(list);
  if (count > APERTURE_LIST_MAX) return 0;
  int16_t saved[APERTURE_LIST_MAX];
  for (int p = 0; p < count; ++p) {
    uint8_t* e = aperture_entry_at(list, p);
    saved[p] = get_i16(e + APE_SECONDARY);
    put_i16(e + APE_SECONDARY, static_cast<int16_t>(p));
  }

  bool moved = false;
  for (int end = count - 1; end > 0; --end) {
    bool swapped = false;
    for (int i = 0; i < end; ++i) {
      if (get_i16(aperture_entry_at(list, i + 1) + APE_CODE) <
          get_i16(aperture_entry_at(list, i) + APE_CODE)) {
        swap_entries(list, i);
        swapped = true;
      }
    }
    if (!swapped) break;
    moved = true;
  }

  if (!moved) {
    for (int p = 0; p < count; ++p) put_i16(aperture_entry_at(list, p) + APE_SECONDARY, saved[p]);
    return 0;
  }
  set_list_changed(list);
  // Records past the list's end point at no entry and stay where they are.
  uint8_t new_position[POSITION_MAP_SIZE];
  for (int q = 0; q < POSITION_MAP_SIZE; ++q) new_position[q] = static_cast<uint8_t>(q);
  int old_at[APERTURE_LIST_MAX];
  for (int p = 0; p < count; ++p) {
    int old = get_i16(aperture_entry_at(list, p) + APE_SECONDARY);
    old_at[p] = old;
    new_position[old] = static_cast<uint8_t>(p);
  }
  renumber_attached_records(set, new_position);
  for (int p = 0; p < count; ++p) {
    uint8_t* e = aperture_entry_at(list, p);
    if (reset_links) {
      put_i16(e + APE_SECONDARY, static_cast<int16_t>(p));
      put_i16(e + APE_R90, static_cast<int16_t>(p));
    } else {
      put_i16(e + APE_SECONDARY, saved[old_at[p]]);
    }
  }
  aperture_margin_forget();
  return 1;
}
