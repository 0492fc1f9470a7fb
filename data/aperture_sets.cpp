// The table of the eleven aperture set images: installing them and the reset.
#include "data/aperture_sets.h"

#include "data/aperture_margin.h"

// Keeps one image pointer per aperture set, null while unloaded, and drops the cached margin
// whenever the table changes.
uint8_t* aperture_set_images[APERTURE_SET_COUNT];

namespace {
const char* const set_letters[APERTURE_SET_COUNT] = {"A", "B", "C", "D", "E", "F",
                                                     "G", "H", "I", "J", "T"};
}  // namespace

void aperture_set_install(int set, uint8_t* image) {
  if (set < 0 || set >= APERTURE_SET_COUNT) return;
  // Overwrites the old pointer, so a caller that must free that image fetches it first, as
  // drill_rack_install does.
  aperture_set_images[set] = image;
  aperture_margin_forget();
}

const char* aperture_set_letter(int set) {
  if (set < 0 || set >= APERTURE_SET_COUNT) return "?";
  return set_letters[set];
}

void aperture_sets_reset() {
  for (auto& s : aperture_set_images) s = nullptr;
  aperture_margin_forget();
}
