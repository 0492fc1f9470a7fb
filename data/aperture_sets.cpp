#include "data/aperture_sets.h"

#include "data/aperture_margin.h"

namespace {
uint8_t* set_images[APERTURE_SET_COUNT];
const char* const set_letters[APERTURE_SET_COUNT] = {"A", "B", "C", "D", "E", "F",
                                                     "G", "H", "I", "J", "T"};
}  // namespace

uint8_t* aperture_set(int set) {
  if (set < 0 || set >= APERTURE_SET_COUNT) return nullptr;
  return set_images[set];
}

void aperture_set_install(int set, uint8_t* image) {
  if (set < 0 || set >= APERTURE_SET_COUNT) return;
  set_images[set] = image;
  aperture_margin_forget();
}

const char* aperture_set_letter(int set) {
  if (set < 0 || set >= APERTURE_SET_COUNT) return "?";
  return set_letters[set];
}

void aperture_sets_reset() {
  for (auto& s : set_images) s = nullptr;
  aperture_margin_forget();
}
