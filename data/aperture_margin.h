// The half-size box by which every stored item is widened for extents,
// computed from the item's aperture entry (or drill rack entry), with a cache
// of the last position asked for, and the check that a layer's aperture set
// is there to draw it with.
#pragma once

#include <cstdint>

// Offsets from an item's position: (-half-width, -half-height, +half-width,
// +half-height); for a custom aperture its own bounding box.
struct aperture_margins {
  int32_t min_x = 0;
  int32_t min_y = 0;
  int32_t max_x = 0;
  int32_t max_y = 0;
};

struct aperture_margin_cache_record {
  const uint8_t* set = nullptr;
  int position = -1;
  bool valid = false;
  aperture_margins margins;
};
// Owned by aperture_margin.cpp; read inline on the storing hot path.
extern aperture_margin_cache_record aperture_margin_cache;

const aperture_margins& aperture_margin_compute(const uint8_t* set_image, int position);

// The margins of `position` in the list or rack image `set_image` (null: no
// list, zero margins). Asking again for the same set and position returns the
// cached values; entry types 12-15 of a list leave the margins as they were.
inline const aperture_margins& aperture_margin(const uint8_t* set_image, int position) {
  if (aperture_margin_cache.valid && aperture_margin_cache.set == set_image &&
      aperture_margin_cache.position == position)
    return aperture_margin_cache.margins;
  return aperture_margin_compute(set_image, position);
}
// Must be called whenever an entry of a loaded list or rack changes in place
// (the cache is keyed on the image and the position only).
void aperture_margin_forget();
// Counts the calls of aperture_margin_forget: margins asked for under one
// count are those of the same entries.
extern unsigned aperture_margin_changes;
// Whether some entry of the list image gives no margins of its own (types
// 12-15), so that an item's margins depend on the item asked for before it.
bool aperture_margin_carries(const uint8_t* set_image);

// 1 when the layer can be drawn; otherwise shows why not and returns 0.
int check_aperture_set_loaded(int layer);
// The check made before any picture of the layers is drawn (entering the
// viewer, the batch picture): every layer, from the last to the first, must
// pass check_aperture_set_loaded. 0 at the first that does not, after its
// message.
int check_layers_drawable();
