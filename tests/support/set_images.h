// Test helper: the images of aperture lists and drill racks built from their
// entries, as a loaded .APR or .RCK holds them, for fixtures to install.
#pragma once

#include <cstdint>
#include <vector>

#include "data/aperture_records.h"

inline std::vector<uint8_t> list_image(const std::vector<aperture_entry>& entries) {
  std::vector<uint8_t> image(aperture_list_bytes(static_cast<int>(entries.size())));
  encode_set_header({APERTURE_LIST_VERSION, static_cast<int16_t>(entries.size()), 1, 0},
                    image.data());
  for (size_t p = 0; p < entries.size(); ++p)
    encode_aperture_entry(entries[p], aperture_entry_at(image.data(), static_cast<int>(p)));
  return image;
}

inline std::vector<uint8_t> rack_image(const std::vector<int32_t>& diameters) {
  std::vector<uint8_t> image(rack_bytes(static_cast<int>(diameters.size())));
  encode_set_header({RACK_VERSION, static_cast<int16_t>(diameters.size()), 1, 0}, image.data());
  for (size_t p = 0; p < diameters.size(); ++p) {
    rack_entry e;
    e.diameter = diameters[p];
    encode_rack_entry(e, rack_entry_at(image.data(), static_cast<int>(p)));
  }
  return image;
}
