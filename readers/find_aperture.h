// Looking up the aperture codes and tool numbers of the data in the layer's
// aperture list or the drill rack, and adding missing ones on request. Owns
// the marks of apertures added provisionally while reading (their type is
// settled by their first use).
#pragma once

#include <cstdint>

// Position in the current aperture set for a code as read from the data, or
// -1 when reading must stop. A code that no entry of the set can hold (D
// codes beyond 16 bits, Quest positions and tools beyond 254) is reported as
// out of range, without the question to add it.
int find_aperture(int64_t code);

// Whether `position` of `set` was added in this run with a type still to be
// settled by its first use, and settling it (Draw or Round).
int aperture_is_provisional_mark(int set, int position);
// How many provisional marks there are (checked first on every flash and
// draw, so that reading without them costs nothing).
extern int provisional_mark_count;
inline int aperture_is_provisional(int set, int position) {
  return provisional_mark_count ? aperture_is_provisional_mark(set, position) : 0;
}
void aperture_settle_type(int set, int position, int type);

// A new run: no provisional marks.
void find_aperture_begin_run();
void find_aperture_reset();
