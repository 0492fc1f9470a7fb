// The list editor's field rules: tool, R90, code, dimensions and the custom
// file name of one entry, as the user types them.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/round.h"
#include "core/shown_name.h"
#include "data/aperture_list_internal.h"
#include "data/aperture_margin.h"
#include "data/custom_aperture.h"
#include "data/drill_rack.h"
#include "data/units.h"

namespace {

// Differences smaller than this are typing the shown value again.
constexpr double SAME_VALUE = 0.0001 - 1e-9;
constexpr int SMALLEST_D_CODE = 10;

// Checks set and position for the setters below. What comes back is the list, not the entry:
// callers go on to aperture_entry_at, and null means no list or a position outside 0 to count - 1.
uint8_t* entry_of(int set, int position) {
  uint8_t* list = aperture_list(set);
  if (!list || position < 0 || position >= set_count(list)) return nullptr;
  return list;
}

// Returns 1 so that a setter can end with it. Only the list is marked here; the attached layers
// get their stale extents from finish_aperture_list_edit.
int changed(int set) {
  set_list_changed(aperture_list(set));
  aperture_margin_forget();
  return 1;
}

// Storing the value already there returns 0 and leaves the changed bit alone. The cast does not
// check the range, so callers limit the value first.
int store16(int set, uint8_t* field, long value) {
  if (get_i16(field) == value) return 0;
  put_i16(field, static_cast<int16_t>(value));
  return changed(set);
}

bool has_y(int type) {
  return type == APT_RECTANGLE || type == APT_OBLONG || type == APT_ANNULUS ||
         type == APT_THERMAL || type == APT_TARGET;
}

}  // namespace

int set_aperture_tool(int set, int position, long value) {
  uint8_t* list = entry_of(set, position);
  if (!list) return 0;
  if (value < 0 || value > APERTURE_LIST_MAX) {
    message_error("value too large");
    return 0;
  }
  if (drill_rack() && value > drill_rack_count())
    message_error("there are only %d drills in rack \"%s\"", drill_rack_count(),
                  shown_name(drill_rack_name()).c_str());
  return store16(set, aperture_entry_at(list, position) + APE_TOOL, value);
}

int set_aperture_r90(int set, int position, long value) {
  uint8_t* list = entry_of(set, position);
  if (!list || value < 1) return 0;
  if (value > APERTURE_LIST_MAX) {
    message_error("value too large");
    return 0;
  }
  // Typed 1 is stored as 0, and the largest accepted value, 254, as 253.
  return store16(set, aperture_entry_at(list, position) + APE_R90, value - 1);
}

int set_aperture_code(int set, int position, long value) {
  uint8_t* list = entry_of(set, position);
  if (!list || value == 0) return 0;
  uint8_t* e = aperture_entry_at(list, position);
  bool e_code = get_i16(e + APE_CODE) < 0;
  // The INT16_MAX limit also covers E codes, since 32767 negated still fits the 16-bit field.
  if (value < 0 || value > INT16_MAX) {
    message_error("value too large");
    return 0;
  }
  // Only D codes have this lower limit: typing 5 on an E code entry stores -5.
  if (!e_code && value < SMALLEST_D_CODE) {
    message_error("value too small");
    return 0;
  }
  long code = e_code ? -value : value;
  // The code must be stored before the count, because count_code_duplicates takes one match off
  // for this entry. A duplicate is reported but stays stored.
  if (!store16(set, e + APE_CODE, code)) return 0;
  if (count_code_duplicates(list, static_cast<int>(code)) > 0)
    message_error("Aperture code already in use");
  return 1;
}

int make_aperture_d_code(int set, int position) {
  uint8_t* list = entry_of(set, position);
  if (!list) return 0;
  uint8_t* e = aperture_entry_at(list, position);
  return store16(set, e + APE_CODE, std::abs(get_i16(e + APE_CODE)));
}

int make_aperture_e_code(int set, int position) {
  uint8_t* list = entry_of(set, position);
  if (!list) return 0;
  uint8_t* e = aperture_entry_at(list, position);
  // set_aperture_type goes first because it frees a custom image when the old type had one. It
  // keeps the flag bits, so the whole byte is compared afterwards: an Octagon marked invisible is
  // the same type, yet its byte still has to be rewritten.
  int result = set_aperture_type(set, position, APT_OCTAGON);
  if (e[APE_TYPE] != APT_OCTAGON) {
    e[APE_TYPE] = APT_OCTAGON;
    result = changed(set);
  }
  int code = get_i16(e + APE_CODE);
  // The single | keeps a 1 from the type change when the code was negative already. Code 12
  // becomes -12, and -12 stays.
  return store16(set, e + APE_CODE, -std::abs(code)) | result;
}

int set_aperture_dimension(int set, int position, int which, double value) {
  uint8_t* list = entry_of(set, position);
  // NaN would pass the negative test below, as every comparison with it is false.
  if (!list || !std::isfinite(value)) return 0;
  uint8_t* e = aperture_entry_at(list, position);
  int type = entry_type(e);
  if (aperture_type_is_custom(type) || (which == 1 && !has_y(type)) || which < 0 || which > 1)
    return 0;
  if (value < 0) {
    message_error("value too small");
    return 0;
  }
  const unit_info& u = unit_of(list[SET_UNITS]);
  uint8_t* field = e + (which == 0 ? APE_X : APE_Y);
  double scale = std::pow(10.0, u.decimals);
  // The stored length as the editor shows it. With three decimals in mm, 1234567 nm shows as
  // 1.235; typing 1.235 again must not turn it into 1235000 nm.
  double shown = std::round(get_i32(field) * u.per_internal * scale) / scale;
  if (std::fabs(value - shown) < SAME_VALUE) return 0;
  put_i32(field, round_to_long(value * u.per_unit));
  return changed(set);
}

int load_entry_custom_aperture(int set, int position, const char* name) {
  uint8_t* list = entry_of(set, position);
  if (!list || !name) return 0;
  uint8_t* e = aperture_entry_at(list, position);
  if (!entry_is_custom(e)) return 0;
  aperture_entry entry = decode_aperture_entry(e);
  // Asked only when an image would be replaced by that of another file. Anything but yes leaves
  // name and image as they were; the same name loads again without a question.
  if (custom_image(e) && entry.file_name() != name &&
      ask_yes_no("Do you want to load this CAP file?") != 1)
    return 0;
  if (entry.file_name() != name) {
    entry.set_file_name(name);
    std::memcpy(e + APE_NAME, entry.body, APERTURE_NAME_SIZE);
    changed(set);
  }
  // When loading fails the result is 0, but a new name stays stored and the list stays marked as
  // changed.
  return load_custom_aperture(list, position, nullptr, nullptr) == 1 ? 1 : 0;
}
