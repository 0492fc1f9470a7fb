// The aperture margins of an entry or rack position, the cache of the last one asked for, and the
// check that a layer's set is there.
#include "data/aperture_margin.h"

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/far_table.h"
#include "data/layer_table.h"
#include "platform/byte_image.h"
#include "core/messages.h"
#include "core/shown_name.h"

aperture_margin_cache_record aperture_margin_cache;
unsigned aperture_margin_changes = 0;

namespace {

// The bounding box in the 20-byte header of a custom aperture image.
enum { CAP_MIN_X = 2, CAP_MIN_Y = 6, CAP_MAX_X = 10, CAP_MAX_Y = 14 };

void set_half(aperture_margins& m, int32_t half_w, int32_t half_h) {
  m = {static_cast<int32_t>(-static_cast<int64_t>(half_w)),
       static_cast<int32_t>(-static_cast<int64_t>(half_h)), half_w, half_h};
}

// A negated INT32_MIN / 2 still fits, so halving first keeps this in range.
int32_t half_of(int32_t v) { return v / 2; }

// The types whose entries carry a size (or custom box) for margins.
bool gives_margins(int type) { return type <= APT_CSTM_THRM; }

void list_margin(const uint8_t* entry, aperture_margins& m) {
  int32_t x = get_i32(entry + APE_X);
  int32_t y = get_i32(entry + APE_Y);
  switch (entry[APE_TYPE] & APERTURE_TYPE_MASK) {
    case APT_DRAW:
    case APT_ROUND:
    case APT_OCTAGON:
    case APT_SQUARE:
    case APT_SLIT:
      set_half(m, half_of(x), half_of(x));
      break;
    case APT_RECTANGLE:
    case APT_OBLONG:
      set_half(m, half_of(x), half_of(y));
      break;
    case APT_ANNULUS:
    case APT_THERMAL:
    case APT_TARGET: {
      int32_t h = half_of(x > y ? x : y);
      set_half(m, h, h);
      break;
    }
    case APT_CUSTOM:
    case APT_CSTM_THRM: {
      auto* image = static_cast<const uint8_t*>(far_ref_address(get_u32(entry + APE_CUSTOM_IMAGE)));
      if (!image) {
        m = {};
        break;
      }
      m = {get_i32(image + CAP_MIN_X), get_i32(image + CAP_MIN_Y), get_i32(image + CAP_MAX_X),
           get_i32(image + CAP_MAX_Y)};
      break;
    }
    default:  // codes 12-15 carry no size (gives_margins)
      break;
  }
}

}  // namespace

const aperture_margins& aperture_margin_compute(const uint8_t* set, int position) {
  aperture_margins& m = aperture_margin_cache.margins;
  aperture_margin_cache.set = set;
  aperture_margin_cache.position = position;
  aperture_margin_cache.valid = true;
  // An item pointing past the end of its list (the list was shortened after
  // reading) has no size to add.
  if (!set || position < 0 || position >= set_count(set)) {
    m = {};
  } else if (set_is_rack(set)) {
    int32_t h = half_of(get_i32(rack_entry_at(set, position) + RKE_DIAMETER));
    set_half(m, h, h);
  } else {
    list_margin(aperture_entry_at(set, position), m);
  }
  return m;
}

void aperture_margin_forget() {
  aperture_margin_cache = aperture_margin_cache_record{};
  ++aperture_margin_changes;
}

bool aperture_margin_carries(const uint8_t* set) {
  if (!set || set_is_rack(set)) return false;
  for (int p = 0; p < set_count(set); ++p)
    if (!gives_margins(aperture_entry_at(set, p)[APE_TYPE] & APERTURE_TYPE_MASK)) return true;
  return false;
}

int check_aperture_set_loaded(int layer) {
  if (!layer_index_valid(layer) || !layer_holds_data(layer)) return 1;
  int set_index = layer_table[layer].aperture_set;
  const uint8_t* set = aperture_set(set_index);
  if (!set) {
    if (set_index == RACK_SET)
      message_error("No drill rack loaded");
    else
      message_error("Aperture List %s is not loaded", aperture_set_letter(set_index));
    return 0;
  }
  if (set_index == RACK_SET) return 1;
  for (int p = set_count(set) - 1; p >= 0; --p) {
    const uint8_t* entry = aperture_entry_at(set, p);
    if (!aperture_type_is_custom(entry[APE_TYPE] & APERTURE_TYPE_MASK)) continue;
    if (far_ref_address(get_u32(entry + APE_CUSTOM_IMAGE))) continue;
    aperture_entry e = decode_aperture_entry(entry);
    message_error("custom aperture \"%s\" in aperture list %s is not loaded",
                  shown_name(e.file_name()).c_str(), aperture_set_letter(set_index));
    return 0;
  }
  return 1;
}

int check_layers_drawable() {
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer)
    if (!check_aperture_set_loaded(layer)) return 0;
  return 1;
}
