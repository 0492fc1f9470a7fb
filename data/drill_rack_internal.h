// Shared by the drill rack's files: building rack images and telling the
// layers drawn with the rack that its sizes changed.
#pragma once

#include <cstdint>

// A fresh rack image of `count` entries (alloc_memory; null when there is no
// memory): version 628, marked changed; the header and first `keep_count`
// entries of `keep` when given, else `units`; new entries of type Drill,
// diameter 0 and `units`.
uint8_t* rack_image_of(int count, int units, const uint8_t* keep, int keep_count);

// The layers drawn with the rack recompute their extents (and the cached
// margins go): its diameters are not the ones they were measured with.
void rack_sizes_changed();

// Sets the status byte; with `sizes` also forgets cached margins and marks
// the extents of every layer drawn with the rack stale.
void rack_mark_changed(int sizes);

// Replaces the rack by the .RCK file's without asking; as load_drill_rack.
int load_rack_file(const char* file_name);
