// The list editor's and the Apertures menu's operations on one list: new
// lists, R90 pairing, duplicate codes, adding and removing entries, units,
// visibility, type changes, copies with adjusted sizes, and the list lines.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/aperture_list_internal.h"
#include "data/aperture_margin.h"
#include "data/custom_aperture.h"
#include "data/heap.h"
#include "data/units.h"
#include "core/messages.h"
#include "core/shown_name.h"

namespace {

// The 24 positions of a photoplotter's aperture wheel.
constexpr int WHEEL_POSITIONS = 24;
// Indexed by position, for lists that fit the wheel. The codes do not run on evenly: position 9
// gives 19, position 10 gives 70 and position 12 gives 20.
constexpr int wheel_codes[WHEEL_POSITIONS] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 70, 71,
                                              20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 72, 73};

int32_t entry_x(const uint8_t* e) { return get_i32(e + APE_X); }
int32_t entry_y(const uint8_t* e) { return get_i32(e + APE_Y); }

// A list image one entry longer or shorter, the entries from `at` on moved.
uint8_t* resized_copy(const uint8_t* list, int new_count) {
  // Only the header is copied and given the new count. The caller must fill in all the entries
  // itself.
  auto* image = static_cast<uint8_t*>(alloc_or_fail(static_cast<size_t>(aperture_list_bytes(new_count))));
  if (!image) return nullptr;
  std::memcpy(image, list, APERTURE_LIST_HEADER_SIZE);
  put_i16(image + SET_COUNT, static_cast<int16_t>(new_count));
  return image;
}

// delta applies to each side, so a full dimension changes by twice as much: a delta of 5 asks for
// 10 more. The 64-bit arithmetic keeps the doubling and the negation from overflowing. Types
// without a case here, the custom ones among them, are left unchanged.
void adjust_dimensions(uint8_t* e, int64_t delta) {
  int64_t x = entry_x(e);
  int64_t y = entry_y(e);
  int64_t d2 = 2 * delta;
  switch (entry_type(e)) {
    case APT_DRAW:
    case APT_ROUND:
    case APT_OCTAGON:
    case APT_SQUARE:
    case APT_RECTANGLE:
    case APT_OBLONG:
    case APT_SLIT:
      put_i32(e + APE_X, grown_length(x, d2));
      put_i32(e + APE_Y, grown_length(y, d2));
      break;
    case APT_ANNULUS:
    case APT_THERMAL:
      // The larger dimension ends up in X and the smaller in Y, whichever way round they were
      // stored. The outer size grows while the inner one shrinks, so 60 x 100 with a delta of 5
      // asks for 110 x 50.
      put_i32(e + APE_X, grown_length(std::max(x, y), d2));
      put_i32(e + APE_Y, grown_length(std::min(x, y), -d2));
      break;
    case APT_TARGET:
      // Only the smaller dimension changes, and Y when both are equal: 80 x 10 with a delta of 5
      // keeps the 80 and asks for 20.
      if (x < y)
        put_i32(e + APE_X, grown_length(x, d2));
      else
        put_i32(e + APE_Y, grown_length(y, d2));
      break;
    default:
      break;
  }
}

// The copy's own custom image, grown and offered for saving when delta is
// not zero.
void copy_custom_entry(uint8_t* to, const uint8_t* from, int position, int32_t delta) {
  // The copied bytes may still refer to the source entry's image, so the reference is cleared
  // before anything can replace or free it through this entry.
  put_u32(to + APE_CUSTOM_IMAGE, 0);
  if (reload_custom_aperture(to, custom_image(from)) != 1 || delta == 0) return;
  uint8_t* grown = grow_custom_image(custom_image(to), delta);
  // From here on the entry holds the grown shape, whether or not it is saved below.
  if (!grown || attach_custom_image(to, grown) != 1) return;
  auto ask = list_screens().ask_file_name;
  // Without a way to ask, the altered shape stays in memory: never over the
  // original file.
  if (!ask) return;
  aperture_entry e = decode_aperture_entry(to);
  // The buffer works both ways: it offers the present file name and receives the one chosen.
  char name[APERTURE_LIST_NAME_SIZE];
  std::snprintf(name, sizeof name, "%s", e.file_name().c_str());
  char title[64];
  std::snprintf(title, sizeof title, "save altered Custom aperture in position %d as",
                position + 1);
  if (ask(title, "CAP", name, sizeof name) != 1 || !name[0]) return;
  add_default_extension(name, sizeof name, "CAP");
  int written = write_custom_aperture(custom_image(to), name);
  if (list_screens().file_written) list_screens().file_written(name, written == 1);
  if (written != 1) return;
  e.set_file_name(name);
  // The entry takes the new name only after the file has been written, so a cancelled or failed
  // save leaves the old name. Copying just the name bytes keeps the image reference attached
  // above.
  std::memcpy(to + APE_NAME, e.body, APERTURE_NAME_SIZE);
}

}  // namespace

// The count decides for the whole list: with 24 entries position 10 gets 70 from the wheel, but
// with 25 entries it gets NEW_LIST_FIRST_CODE + 10.
int new_list_code(int count, int position) {
  if (count <= WHEEL_POSITIONS && position >= 0 && position < WHEEL_POSITIONS)
    return wheel_codes[position];
  return NEW_LIST_FIRST_CODE + position;
}

// Returns 1 when a list was made, 0 when the count is too large and may be asked for again, and -1
// when nothing was made. A count below 1 makes no list, but loads the slot's named list again if
// the slot has a real name and no image.
int new_aperture_list_sized(int set, int count, int units) {
  if (!list_set_valid(set)) return -1;
  if (count < 1) {
    const char* name_now = aperture_list_name(set);
    if (name_now[0] && std::strcmp(name_now, TXT_UNTITLED) != 0 && !aperture_list(set)) {
      // aperture_list_name points into the slot itself, so the loader gets a copy that stays
      // intact if the slot's name is rewritten.
      char name[APERTURE_LIST_NAME_SIZE];
      std::snprintf(name, sizeof name, "%s", aperture_list_name(set));
      load_aperture_list(set, name);
    }
    return -1;
  }
  if (count > APERTURE_LIST_MAX) {
    message_error("Too many! (%d max)", APERTURE_LIST_MAX);
    return 0;
  }
  uint8_t* list = allocate_list_image(count, units, true);
  if (!list) return -1;
  for (int p = 0; p < count; ++p) {
    uint8_t* e = aperture_entry_at(list, p);
    int code = new_list_code(count, p);
    put_i16(e + APE_CODE, static_cast<int16_t>(code));
    put_i16(e + APE_SECONDARY, static_cast<int16_t>(code));
    // An entry whose R90 link is its own position turns into itself.
    put_i16(e + APE_R90, static_cast<int16_t>(p));
  }
  set_list_changed(list);
  install_aperture_list(set, list);
  set_aperture_list_name(set, TXT_UNTITLED);
  return 1;
}

// Unsaved changes are dealt with before any question; -1 from there stops the whole operation. Too
// large a count repeats the question, while a cancelled one, or a missing hook, ends with 0.
int new_aperture_list(int set, int units) {
  if (!list_set_valid(set)) return 0;
  if (ask_save_if_changed(set) == -1) return -1;
  const aperture_list_screens& screens = list_screens();
  for (;;) {
    long answer = -1;
    if (!screens.ask_number || screens.ask_number("How many positions in the new list?", &answer) != 1)
      answer = -1;
    // Clamping comes before the narrowing to int. Where long has 64 bits, 4294967297 could
    // otherwise turn into 1; now it becomes APERTURE_LIST_MAX + 1 and is refused as too many.
    int count = static_cast<int>(std::clamp<long>(answer, -1, APERTURE_LIST_MAX + 1));
    int made = new_aperture_list_sized(set, count, units);
    if (made == 0) continue;
    if (made < 0) return 0;
    if (screens.edit) screens.edit(set, 1);
    return 1;
  }
}

// Links a rectangle or oblong to the first entry with the same type byte and swapped dimensions,
// so 60 x 20 looks for 20 x 60. Without a match it links to itself, after a message. Returns 1
// only if the link changed; marking the list as changed is left to the caller.
int auto_r90(uint8_t* list, int position) {
  if (!list || position < 0 || position >= set_count(list)) return 0;
  uint8_t* e = aperture_entry_at(list, position);
  int type = entry_type(e);
  if (type != APT_RECTANGLE && type != APT_OBLONG) return 0;
  int count = set_count(list);
  int found = -1;
  for (int p = 0; p < count && found < 0; ++p) {
    const uint8_t* other = aperture_entry_at(list, p);
    // The whole type byte is compared, flags included, so a visible entry does not pair with an
    // invisible one. An entry with equal sides can match itself.
    if (other[APE_TYPE] == e[APE_TYPE] && entry_x(other) == entry_y(e) &&
        entry_y(other) == entry_x(e))
      found = p;
  }
  if (found < 0) {
    found = position;
    message_error("Unable to find suitable R90 code for position %d", position + 1);
  }
  if (get_i16(e + APE_R90) == found) return 0;
  put_i16(e + APE_R90, static_cast<int16_t>(found));
  return 1;
}

int auto_r90_all(int set) {
  uint8_t* list = aperture_list(set);
  if (!list) return 0;
  int changed = 0;
  for (int p = 0; p < set_count(list); ++p) changed += auto_r90(list, p);
  if (changed) set_list_changed(list);
  return changed;
}

// Counts the extra entries beyond the first: three entries with code 20 give 2, and one or none
// gives 0. Code 0 is not counted as a duplicate.
int count_code_duplicates(const uint8_t* list, int code) {
  if (!list || code == 0) return 0;
  int n = 0;
  for (int p = 0; p < set_count(list); ++p)
    if (get_i16(aperture_entry_at(list, p) + APE_CODE) == code) ++n;
  return n > 0 ? n - 1 : 0;
}

int insert_aperture_entry(int set, int position) {
  uint8_t* list = aperture_list(set);
  if (!list) return -1;
  int count = set_count(list);
  if (count >= APERTURE_LIST_MAX) {
    message_error("list is full");
    return -1;
  }
  // A position equal to the count is allowed and appends the entry.
  position = std::clamp(position, 0, count);
  uint8_t* image = resized_copy(list, count + 1);
  if (!image) return -1;
  size_t before = static_cast<size_t>(position) * APERTURE_ENTRY_SIZE;
  size_t after = static_cast<size_t>(count - position) * APERTURE_ENTRY_SIZE;
  std::memcpy(aperture_entry_at(image, 0), aperture_entry_at(list, 0), before);
  // The new entry starts zeroed, with no code and no image reference.
  std::memset(aperture_entry_at(image, position), 0, APERTURE_ENTRY_SIZE);
  std::memcpy(aperture_entry_at(image, position + 1), aperture_entry_at(list, position), after);
  set_list_changed(image);
  aperture_set_install(set, image);
  free_memory(list);  // its custom images now belong to the new image
  // This looks the list up by set and reads its count, so the new image must be installed first.
  entry_inserted_links(set, position);
  mark_set_layers_stale(set);
  return 1;
}

// Returns 1 when the entry is gone, and 0 when the position is invalid, the entry is the last one
// left or the user declines. Nothing is altered before the confirmation.
int remove_aperture_entry(int set, int position) {
  uint8_t* list = aperture_list(set);
  if (!list || position < 0 || position >= set_count(list)) return 0;
  int count = set_count(list);
  if (count <= 1) {
    message_error("you will need at least one aperture");
    return 0;
  }
  if (ask_yes_no("Remove this aperture entry - Are you sure?") != 1) return 0;
  // The move below overwrites the entry and with it the reference to its image, so the image is
  // freed first.
  free_custom_image(aperture_entry_at(list, position));
  std::memmove(aperture_entry_at(list, position), aperture_entry_at(list, position + 1),
               static_cast<size_t>(count - 1 - position) * APERTURE_ENTRY_SIZE);
  // The image keeps its size; only the count says where the list ends.
  std::memset(aperture_entry_at(list, count - 1), 0, APERTURE_ENTRY_SIZE);
  put_i16(list + SET_COUNT, static_cast<int16_t>(count - 1));
  set_list_changed(list);
  // The links are repaired against the shortened list, but the map needs the count from before the
  // removal.
  entry_removed_links(set, position, count);
  mark_set_layers_stale(set);
  return 1;
}

// Goes from inch to mm to mil and back to inch; an unknown unit also becomes inch. The entries'
// dimensions are not converted, since they are kept in internal units and scaled when a line is
// formatted.
int cycle_aperture_list_units(int set) {
  uint8_t* list = aperture_list(set);
  if (!list) return -1;
  int units = list[SET_UNITS];
  units = units == UNIT_INCH ? UNIT_MM : units == UNIT_MM ? UNIT_MIL : UNIT_INCH;
  list[SET_UNITS] = static_cast<uint8_t>(units);
  set_list_changed(list);
  return units;
}

// Returns how many entries really changed. Positions outside the list are skipped, and one given
// twice counts once, because the second pass finds the byte already as wanted.
int set_apertures_invisible(int set, const int* positions, int n, int invisible) {
  uint8_t* list = aperture_list(set);
  if (!list || !positions) return 0;
  int count = set_count(list);
  int changed = 0;
  for (int i = 0; i < n; ++i) {
    if (positions[i] < 0 || positions[i] >= count) continue;
    uint8_t* e = aperture_entry_at(list, positions[i]);
    uint8_t before = e[APE_TYPE];
    if (invisible)
      e[APE_TYPE] |= APERTURE_INVISIBLE;
    else
      e[APE_TYPE] &= static_cast<uint8_t>(~APERTURE_INVISIBLE);
    if (e[APE_TYPE] != before) ++changed;
  }
  update_invisible_summary(list);
  if (changed) set_list_changed(list);
  return changed;
}

// Returns 1 only if the type changed. The layers' extents are not marked stale here;
// finish_aperture_list_edit does that for an edit as a whole.
int set_aperture_type(int set, int position, int type) {
  uint8_t* list = aperture_list(set);
  if (!list || position < 0 || position >= set_count(list)) return 0;
  if (type < 0 || type > APERTURE_TYPE_MASK) return 0;
  uint8_t* e = aperture_entry_at(list, position);
  int old = entry_type(e);
  if (old == type) return 0;
  // A change between the two custom types skips this and keeps the image and its name. Leaving the
  // custom types drops the image and starts with zero dimensions.
  if (aperture_type_is_custom(old) && !aperture_type_is_custom(type)) {
    free_custom_image(e);
    put_i32(e + APE_X, 0);
    put_i32(e + APE_Y, 0);
  }
  bool to_custom = !aperture_type_is_custom(old) && aperture_type_is_custom(type);
  // Only the type bits are replaced, so the other flags in the byte survive.
  e[APE_TYPE] = static_cast<uint8_t>((e[APE_TYPE] & ~APERTURE_TYPE_MASK) | type);
  if (to_custom) {
    // Bytes left from the old type must not be read as an image reference or a file name.
    put_u32(e + APE_CUSTOM_IMAGE, 0);
    std::memset(e + APE_NAME, 0, APERTURE_NAME_SIZE);
  }
  set_list_changed(list);
  // The margin cache is keyed on image and position, and neither changes here, so it would go on
  // giving the old type's margins.
  aperture_margin_forget();
  return 1;
}

// The summary is brought up to date even when nothing is reported as changed; the list is marked
// changed and its layers stale only for a real change.
void finish_aperture_list_edit(int set, int changed) {
  uint8_t* list = aperture_list(set);
  if (!list) return;
  update_invisible_summary(list);
  if (!changed) return;
  set_list_changed(list);
  mark_set_layers_stale(set);
}

// Starts with the slot after the source and wraps round, so the source itself is never returned.
// Gives -1 when the others are all taken.
int next_free_list_slot(int source) {
  if (!list_set_valid(source)) return -1;
  for (int i = 1; i < APERTURE_LIST_COUNT; ++i) {
    int slot = (source + i) % APERTURE_LIST_COUNT;
    if (!aperture_list(slot)) return slot;
  }
  return -1;
}

// The destination must be an empty slot other than the source. The copy is built completely before
// it is installed, and becomes an untitled list marked as changed.
int copy_aperture_list_to(int source, int destination, int32_t delta) {
  const uint8_t* from = aperture_list(source);
  if (!from || !list_set_valid(destination) || destination == source) return -1;
  if (aperture_list(destination)) {
    message_error("list is full");
    return -1;
  }
  int count = set_count(from);
  auto* to = static_cast<uint8_t*>(alloc_or_fail(static_cast<size_t>(aperture_list_bytes(count))));
  if (!to) return -1;
  std::memcpy(to, from, static_cast<size_t>(aperture_list_bytes(count)));
  // No entry may share the source's images, whatever happens below.
  for (int p = 0; p < count; ++p) {
    uint8_t* e = aperture_entry_at(to, p);
    if (entry_is_custom(e)) put_u32(e + APE_CUSTOM_IMAGE, 0);
  }
  for (int p = 0; p < count; ++p) {
    uint8_t* e = aperture_entry_at(to, p);
    if (entry_is_custom(e))
      copy_custom_entry(e, aperture_entry_at(from, p), p, delta);
    else
      adjust_dimensions(e, delta);
  }
  set_list_changed(to);
  install_aperture_list(destination, to);
  set_aperture_list_name(destination, TXT_UNTITLED);
  return 1;
}

// Returns -1 without copying if the source is empty, no slot is free, or the radius question is
// cancelled or has no hook. A delta of 0 makes a plain copy.
int copy_aperture_list(int set) {
  if (!aperture_list(set)) return -1;
  int destination = next_free_list_slot(set);
  if (destination < 0) {
    message_error("list is full");
    return -1;
  }
  auto ask = list_screens().ask_radius_change;
  char title[32];
  std::snprintf(title, sizeof title, "Copy %s to %s", aperture_set_letter(set),
                aperture_set_letter(destination));
  int32_t delta = 0;
  if (!ask || ask(title, &delta) != 1) return -1;
  return copy_aperture_list_to(set, destination, delta);
}

const char* const APERTURE_LIST_HEADING = " Pos Drl R90 Code   Type      Dimensions";

// Leaves an empty string for a position outside the list. Positions and R90 links are stored from
// 0 but shown from 1, and a negative code is shown with E, so -12 appears as E12.
void format_aperture_line(const uint8_t* list, int position, char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = '\0';
  if (!list || position < 0 || position >= set_count(list)) return;
  const uint8_t* e = aperture_entry_at(list, position);
  int type = entry_type(e);
  int code = get_i16(e + APE_CODE);
  int n = std::snprintf(out, size, "%3d T%-3d %-3d %c%-4d %s%-9s ", position + 1,
                        get_i16(e + APE_TOOL), get_i16(e + APE_R90) + 1, code < 0 ? 'E' : 'D',
                        std::abs(code), (e[APE_TYPE] & APERTURE_INVISIBLE) ? "*" : " ",
                        aperture_type_name(type));
  // snprintf returns the length the full text would need. If that does not fit, the line is
  // already cut off, and the subtraction below would wrap round to a huge size.
  if (n < 0 || static_cast<size_t>(n) >= size) return;
  char* rest = out + n;
  size_t room = size - static_cast<size_t>(n);
  const unit_info& u = unit_of(list[SET_UNITS]);
  double x = entry_x(e) * u.per_internal;
  double y = entry_y(e) * u.per_internal;
  switch (type) {
    case APT_DRAW:
    case APT_ROUND:
    case APT_OCTAGON:
    case APT_SQUARE:
    case APT_SLIT:
      std::snprintf(rest, room, "%-7.*f%s", u.decimals, x, u.suffix);
      break;
    case APT_RECTANGLE:
    case APT_OBLONG:
    case APT_ANNULUS:
    case APT_THERMAL:
    case APT_TARGET:
      std::snprintf(rest, room, "%-7.*f%s x %-7.*f%s", u.decimals, x, u.suffix, u.decimals, y,
                    u.suffix);
      break;
    case APT_CUSTOM:
    case APT_CSTM_THRM:
      std::snprintf(rest, room, "%-49s", shown_name(decode_aperture_entry(e).file_name()).c_str());
      break;
    default:
      break;
  }
}
