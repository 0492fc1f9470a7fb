// The aperture set of a layer as marking and Nearest see it: whether an
// item's position is visible (invisible list entries and rack drills are
// neither marked nor found) and its type. Shared by mark_items and nearest.
#pragma once

#include <cstdint>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/layer_table.h"

struct layer_apertures {
  const uint8_t* image = nullptr;  // list or rack; null when not loaded
  int count = 0;
  int nc = 0;  // the drill rack

  explicit layer_apertures(int layer) {
    const layer_record& l = layer_table[layer];
    nc = l.aperture_set == RACK_SET;
    image = aperture_set(l.aperture_set);
    count = image ? set_count(image) : 0;
  }

  // The item can be seen: its position is in the set and not invisible.
  bool visible(int position) const {
    if (!image || position < 0 || position >= count) return false;
    if (nc) return !(rack_entry_at(image, position)[RKE_TYPE] & RACK_INVISIBLE);
    return !(aperture_entry_at(image, position)[APE_TYPE] & APERTURE_INVISIBLE);
  }
  // Aperture type of a visible position (Drill for the rack).
  int type(int position) const {
    if (nc) return APT_DRILL;
    return aperture_entry_at(image, position)[APE_TYPE] & APERTURE_TYPE_MASK;
  }
};

inline bool layer_shown_with_data(int layer) {
  const int both = LAYER_HOLDS_DATA | LAYER_SHOWN;
  return (layer_table[layer].flags & both) == both;
}
