// Helpers shared by the modules of the aperture lists (slots, files,
// editing operations, custom images).
#pragma once

#include <cstdint>

#include "core/round.h"
#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"

inline bool list_set_valid(int set) { return set >= 0 && set < APERTURE_LIST_COUNT; }

inline int entry_type(const uint8_t* entry) { return entry[APE_TYPE] & APERTURE_TYPE_MASK; }
inline bool entry_is_custom(const uint8_t* entry) {
  return aperture_type_is_custom(entry_type(entry));
}

inline void set_list_changed(uint8_t* list) { list[SET_STATUS] |= APERTURE_LIST_CHANGED; }
inline bool list_changed(const uint8_t* list) {
  return (list[SET_STATUS] & APERTURE_LIST_CHANGED) != 0;
}

// A fresh list image of `count` zero entries with a version-247 header, or
// null (after "out of memory" when `report`).
uint8_t* allocate_list_image(int count, int units, bool report);
// Frees the custom images held by the list's entries, then the image.
void free_list_image(uint8_t* list);
// Header bit 7 recomputed from the entries' invisible bits.
void update_invisible_summary(uint8_t* list);

// The installed screens (members may be null).
const aperture_list_screens& list_screens();

// A length in nm plus `add`, held to 0 ... INT32_MAX.
inline int32_t grown_length(int64_t value, int64_t add) {
  return std::max<int32_t>(0, clamp_to_long(value + add));
}

// The custom image of a copied entry: loaded again from its file; when that
// file cannot be opened, a copy of `fallback` (or, without one, "cannot find
// file"). 1, 0 (no name), -1.
int reload_custom_aperture(uint8_t* entry, const uint8_t* fallback);
