// The eleven aperture sets a layer can be attached to: lists A-J (0-9) and
// the drill rack T (10). A set is loaded when its image is installed. Owns
// the table of set images; the images themselves belong to the list and rack
// modules that install them.
#pragma once

#include <cstdint>

inline constexpr int APERTURE_SET_COUNT = 11;
inline constexpr int RACK_SET = 10;
inline constexpr int APERTURE_LIST_COUNT = 10;

// Owned by aperture_sets.cpp and changed only through aperture_set_install;
// read inline because every stored record looks its set up.
extern uint8_t* aperture_set_images[APERTURE_SET_COUNT];

// The image of a set (header and entries, as in its file), or null when the
// set is not loaded or `set` is out of range.
inline uint8_t* aperture_set(int set) {
  return static_cast<unsigned>(set) < APERTURE_SET_COUNT ? aperture_set_images[set] : nullptr;
}
// Installs (or with null removes) a set's image; the old image is not freed.
// Any change makes the cached aperture margin stale.
void aperture_set_install(int set, uint8_t* image);
// "A" ... "J", "T"; "?" out of range.
const char* aperture_set_letter(int set);

// Test support: every set unloaded (images are not freed).
void aperture_sets_reset();
