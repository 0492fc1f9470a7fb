// The list slots: names, installing and releasing list images, growing a
// list for the readers.
#include <cstring>

#include "data/aperture_list_internal.h"
#include "data/aperture_margin.h"
#include "data/custom_aperture.h"
#include "data/heap.h"
#include "data/layer_table.h"
#include "core/messages.h"

namespace {

// State kept beside the list images, which live in the aperture sets. A name can therefore outlast
// its image, and that is what lets an emptied slot be loaded again by name.
struct list_slots {
  char names[APERTURE_LIST_COUNT][APERTURE_LIST_NAME_SIZE] = {};
  aperture_list_screens screens;
};

list_slots slots;

// Any non-zero value asks for a rebuild; storing uses the same.
constexpr uint8_t EXTENTS_STALE = 3;

}  // namespace

// An invalid set gives null just as an empty slot does, so callers need a single test.
uint8_t* aperture_list(int set) { return list_set_valid(set) ? aperture_set(set) : nullptr; }

const char* aperture_list_name(int set) { return list_set_valid(set) ? slots.names[set] : ""; }

void set_aperture_list_name(int set, const char* name) {
  if (!list_set_valid(set)) return;
  char* slot = slots.names[set];
  // Given the slot's own text, the clearing below would wipe the name before it could be copied.
  if (slot == name) return;
  std::memset(slot, 0, APERTURE_LIST_NAME_SIZE);
  // One byte less than the slot is copied into cleared memory, so a name that is too long is cut
  // but still ends in a zero.
  if (name) std::strncpy(slot, name, APERTURE_LIST_NAME_SIZE - 1);
}

// The hooks are copied, so the caller's structure need not outlive the call. Null removes them
// all.
void aperture_list_screens_set_hook(const aperture_list_screens* screens) {
  slots.screens = screens ? *screens : aperture_list_screens{};
}
const aperture_list_screens& list_screens() { return slots.screens; }
int aperture_list_screens_hook_is_set() {
  const aperture_list_screens& s = slots.screens;
  return s.ask_file_name || s.ask_number || s.ask_radius_change || s.edit || s.file_written ? 1 : 0;
}

uint8_t* allocate_list_image(int count, int units, bool report) {
  size_t bytes = static_cast<size_t>(aperture_list_bytes(count));
  auto* image = static_cast<uint8_t*>(report ? alloc_or_fail(bytes) : alloc_memory(bytes));
  if (!image) return nullptr;
  std::memset(image, 0, bytes);
  encode_set_header({APERTURE_LIST_VERSION, static_cast<int16_t>(count),
                     static_cast<uint8_t>(units), 0},
                    image);
  return image;
}

// Frees the custom images too, so use it only while this image still owns them. Once the entries
// have moved to another image, free_memory alone is right.
void free_list_image(uint8_t* list) {
  if (!list) return;
  int count = set_count(list);
  for (int p = 0; p < count; ++p) free_custom_image(aperture_entry_at(list, p));
  free_memory(list);
}

void update_invisible_summary(uint8_t* list) {
  int count = set_count(list);
  bool any = false;
  for (int p = 0; p < count && !any; ++p)
    any = (aperture_entry_at(list, p)[APE_TYPE] & APERTURE_INVISIBLE) != 0;
  if (any)
    list[SET_STATUS] |= APERTURE_LIST_HAS_INVISIBLE;
  else
    list[SET_STATUS] &= static_cast<uint8_t>(~APERTURE_LIST_HAS_INVISIBLE);
}

void mark_set_layers_stale(int set) {
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    layer_record& l = layer_table[layer];
    if (l.aperture_set == set && (l.flags & LAYER_HOLDS_DATA)) l.extents_stale = EXTENTS_STALE;
  }
  // The cache knows a list by its address, which a later image may be given again.
  aperture_margin_forget();
}

// The slot takes ownership of the image and the old one is freed with its custom images.
// Installing the same image again does nothing, as it would otherwise be freed while in use. Null
// empties the slot but keeps its name.
void install_aperture_list(int set, uint8_t* image) {
  if (!list_set_valid(set)) return;
  uint8_t* old = aperture_set(set);
  if (old == image) return;
  aperture_set_install(set, image);
  free_list_image(old);
  mark_set_layers_stale(set);
}

void release_aperture_list(int set) { install_aperture_list(set, nullptr); }

// Returns 1 when grown, 0 when the set or new count is not acceptable, and -1 without memory. The
// units count only for a new list, since the old header is copied over them.
int aperture_list_grow(int set, int new_count, int units) {
  if (!list_set_valid(set)) return 0;
  uint8_t* old = aperture_set(set);
  int old_count = old ? set_count(old) : 0;
  if (new_count > APERTURE_LIST_MAX || new_count <= old_count) return 0;
  uint8_t* image = allocate_list_image(new_count, units, false);
  if (!image) return -1;
  if (old) {
    std::memcpy(image, old, static_cast<size_t>(aperture_list_bytes(old_count)));
    put_i16(image + SET_VERSION, APERTURE_LIST_VERSION);
    put_i16(image + SET_COUNT, static_cast<int16_t>(new_count));
  } else {
    set_aperture_list_name(set, TXT_UNTITLED);
  }
  set_list_changed(image);
  // The custom images now belong to the new image's entries.
  aperture_set_install(set, image);
  free_memory(old);
  return 1;
}

// Returns the new entry's position, -2 for a full list, or -1 if it could not grow.
int aperture_list_append(int set, const aperture_entry& entry, int units) {
  uint8_t* list = aperture_list(set);
  int count = list ? set_count(list) : 0;
  if (count >= APERTURE_LIST_MAX) return -2;
  if (aperture_list_grow(set, count + 1, units) != 1) return -1;
  // Growing replaced the image, so the earlier pointer is no longer valid.
  list = aperture_list(set);
  encode_aperture_entry(entry, aperture_entry_at(list, count));
  return count;
}

void aperture_lists_reset() {
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set) {
    uint8_t* list = aperture_set(set);
    if (list) {
      // The slot is emptied before its image is freed, so it never refers to freed memory.
      aperture_set_install(set, nullptr);
      free_list_image(list);
    }
  }
  slots = list_slots{};
}
