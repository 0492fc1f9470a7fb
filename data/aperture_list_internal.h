// Helpers shared by the modules of the aperture lists (slots, files,
// editing operations, custom images).
#pragma once

#include <algorithm>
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

// A map from every record position (a byte) to the one it becomes.
inline constexpr int POSITION_MAP_SIZE = 256;
// The records of every layer attached to `set` that holds data take their
// new positions from `new_position` (POSITION_MAP_SIZE entries); the second
// halves of arcs keep their direction bytes.
void renumber_attached_records(int set, const uint8_t* new_position);
// After an entry was inserted at `position`: records and R90 links from
// there on move one up with their entries.
void entry_inserted_links(int set, int position);
// After the entry at `position` of a list of `old_count` entries was
// removed: the records that used it get POSITION_NONE, those of the
// entries behind it move down with them; an R90 link to it becomes the
// entry's own position.
void entry_removed_links(int set, int position, int old_count);
