// The drill rack's state: its image and name, creation and growth, the save
// question and the Drills menu's operations around the screens.
#include "data/drill_rack.h"

#include <cstring>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack_internal.h"
#include "data/heap.h"
#include "core/messages.h"

// Manages the one drill rack, whose image sits in the aperture set table while its name and the
// screen hooks are kept here. Creating and growing both build a complete new image first and then
// swap it in, which frees the old one. Loading a rack or starting a new one first goes through the
// save question, and stops if that is cancelled. Without hooks the file operations use the current
// name unasked.
const char* const TXT_NO_RACK = "No drill rack loaded";
const char* const TXT_RACK_FULL = "rack is full";
const char* const TXT_RACK_CHANGED = "The drill rack has been changed! Do you want to save it?";
const char* const TXT_LOAD_RACK_PROMPT = "Load rack file";
const char* const TXT_SAVE_RACK_PROMPT = "Filename for saving this rack";
const char* const TXT_NEW_RACK_PROMPT = "How many drills are in this new rack?";
const char* const TXT_REMOVE_DRILL = "Remove this drill - are you sure?";
const char* const TXT_LAST_DRILL = "you will need at least one drill";
const char* const TXT_RACK_HEADING = " Code Diameter";
const char* const RACK_FILE_EXTENSION = "RCK";

namespace {

struct rack_state {
  char name[RACK_NAME_SIZE] = {};
  // Each hook may be null on its own, so every use tests the one it calls.
  drill_rack_screens screens{};
};
rack_state state;

}  // namespace

void drill_rack_screens_set_hook(const drill_rack_screens* screens) {
  // The struct is copied, so the caller's need not outlive the call; null clears all the hooks.
  state.screens = screens ? *screens : drill_rack_screens{};
}

int drill_rack_screens_hook_is_set() {
  const drill_rack_screens& s = state.screens;
  return s.ask_file_name || s.ask_number || s.edit || s.file_written ? 1 : 0;
}

uint8_t* drill_rack() { return aperture_set(RACK_SET); }

int drill_rack_count() {
  const uint8_t* rack = drill_rack();
  return rack ? set_count(rack) : 0;
}

int drill_rack_changed() {
  const uint8_t* rack = drill_rack();
  return rack && rack[SET_STATUS] != 0 ? 1 : 0;
}

const char* drill_rack_name() { return state.name; }

void drill_rack_set_name(const char* name) {
  // The name is wiped before the copy, so the argument must not be the pointer drill_rack_name
  // returns. The last byte stays 0 and ends a cut name.
  std::memset(state.name, 0, sizeof state.name);
  if (name) std::strncpy(state.name, name, sizeof state.name - 1);
}

void drill_rack_install(uint8_t* image) {
  // Fetched before the install, which overwrites the table's only pointer to it. Installing the
  // same image again must not free it.
  uint8_t* old = drill_rack();
  aperture_set_install(RACK_SET, image);
  if (old && old != image) free_memory(old);
  rack_sizes_changed();
}

void free_drill_rack() { drill_rack_install(nullptr); }

// Builds a new image and leaves `keep` untouched. With `keep`, the header retains its units and
// `units` applies to the added entries only. keep_count must not exceed count: growing 5 drills to
// 8 copies 5 * 22 = 110 bytes, then fills positions 5 to 7 with fresh entries.
uint8_t* rack_image_of(int count, int units, const uint8_t* keep, int keep_count) {
  auto* image = static_cast<uint8_t*>(alloc_memory(static_cast<size_t>(rack_bytes(count))));
  if (!image) return nullptr;
  aperture_set_header h;
  if (keep) h = decode_set_header(keep);
  if (!keep) h.units = static_cast<uint8_t>(units);
  h.version = RACK_VERSION;
  h.count = static_cast<int16_t>(count);
  // A nonzero status counts as changed, so a new or grown rack brings up the save question.
  h.status = 1;
  encode_set_header(h, image);
  if (keep) {
    std::memcpy(image + RACK_HEADER_SIZE, keep + RACK_HEADER_SIZE,
                static_cast<size_t>(keep_count) * RACK_ENTRY_SIZE);
  }
  rack_entry fresh;
  fresh.units = static_cast<uint8_t>(units);
  for (int p = keep ? keep_count : 0; p < count; ++p) encode_rack_entry(fresh, rack_entry_at(image, p));
  return image;
}

int create_drill_rack(int count, int units) {
  if (count < 1) return 0;
  if (count > RACK_MAX) {
    message_error("%s", TXT_RACK_FULL);
    return -1;
  }
  // Built before the old rack is released, so running out of memory leaves that rack in place.
  uint8_t* image = rack_image_of(count, units, nullptr, 0);
  if (!image) {
    message_error("%s", TXT_OUT_OF_MEMORY);
    return -1;
  }
  drill_rack_install(image);
  drill_rack_set_name(TXT_UNTITLED);
  return 1;
}

int drill_rack_grow(int tools, int units) {
  const uint8_t* old = drill_rack();
  int old_count = old ? set_count(old) : 0;
  if (tools > RACK_MAX) return RACK_GROW_FULL;
  if (tools < 1 || tools <= old_count) return RACK_NOT_GROWN;
  uint8_t* image = rack_image_of(tools, units, old, old_count);
  if (!image) return RACK_GROW_NO_MEMORY;
  // This frees `old`; the next line only tests whether there was a rack, and must not read through
  // it.
  drill_rack_install(image);
  if (!old) drill_rack_set_name(TXT_UNTITLED);
  return RACK_GROWN;
}

// Returns 1 to go on and -1 to stop. Answering no also goes on, giving up the changes.
int ask_save_rack_if_changed() {
  if (drill_rack_changed()) {
    int answer = ask_yes_no("%s", TXT_RACK_CHANGED);
    if (answer < 0) return -1;
    // A cancelled or failed save counts as Esc: the changes the user wanted
    // kept are not to be replaced.
    if (answer == 1 && save_drill_rack() != 1) return -1;
  }
  return 1;
}

int save_drill_rack() {
  if (!drill_rack()) {
    message_error("%s", TXT_NO_RACK);
    return 0;
  }
  // Edited as a copy, so a cancelled question leaves the rack's own name alone.
  char name[RACK_NAME_SIZE];
  std::memcpy(name, state.name, sizeof name);
  if (state.screens.ask_file_name &&
      state.screens.ask_file_name(TXT_SAVE_RACK_PROMPT, RACK_FILE_EXTENSION, name,
                                  static_cast<int>(sizeof name)) != 1)
    return -1;
  int written = save_drill_rack_as(name);
  if (state.screens.ask_file_name && state.screens.file_written)
    state.screens.file_written(name, written == 1);
  return written;
}

int load_drill_rack_asking() {
  if (ask_save_rack_if_changed() < 0) return -1;
  char name[RACK_NAME_SIZE];
  std::memcpy(name, state.name, sizeof name);
  if (state.screens.ask_file_name &&
      state.screens.ask_file_name(TXT_LOAD_RACK_PROMPT, RACK_FILE_EXTENSION, name,
                                  static_cast<int>(sizeof name)) != 1)
    return -1;
  return load_rack_file(name);
}

int new_drill_rack(int units) {
  if (ask_save_rack_if_changed() < 0) return -1;
  for (;;) {
    long count = 0;
    // A missing hook or a cancelled question counts as 0, which ends the loop; only a count above
    // 254 asks again.
    if (!state.screens.ask_number || state.screens.ask_number(TXT_NEW_RACK_PROMPT, &count) != 1)
      count = 0;
    if (count < 1) return 0;  // the rack there was stays
    if (count > RACK_MAX) {
      message_error("%s", TXT_RACK_FULL);
      continue;
    }
    if (create_drill_rack(static_cast<int>(count), units) != 1) return 0;
    break;
  }
  edit_drill_rack(0);
  return 1;
}

int edit_drill_rack(int start_position) {
  if (!drill_rack()) {
    message_error("%s", TXT_NO_RACK);
    return start_position;
  }
  if (!state.screens.edit) return start_position;
  return state.screens.edit(start_position);
}

void drill_rack_reset() {
  // Must come before aperture_sets_reset, which clears the table without freeing and would lose
  // the image.
  free_drill_rack();
  state = rack_state{};
}
