// Saving the work: Save All, the save question and the writing of the file.
#include "frame/work_file.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>

#include "core/messages.h"
#include "core/shown_name.h"
#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "frame/config_record.h"
#include "frame/work_file_internal.h"
#include "frame/work_file_viewer.h"
#include "platform/byte_image.h"
#include "platform/dos_files.h"
#include "ui/file_name_edit.h"
#include "ui/file_overwrite.h"

const char* const WORK_FILE_EXTENSION = "PWK";
const char* const TXT_SAVE_WORK_QUESTION = "Do you want to save the work in progress?";
const char* const TXT_SAVE_WORK_TITLE = "Save work in progress to file";
const char* const TXT_RESTORE_WORK_TITLE = "Read saved work from file";
const char* const TXT_LOAD_WORK_CONFIG = "This work uses configuration \"%s\".  Load it now?";
const char* const TXT_SAVE_REMINDER = " >> SAVE ({F6}) <<";

char work_file_name[WORK_FILE_NAME_SIZE] = {};
int64_t last_save_time = -1;

namespace {

constexpr size_t WRITE_BUFFER = 1 << 20;

bool write_all(FILE* f, const void* bytes, size_t n) { return std::fwrite(bytes, 1, n, f) == n; }

// The configuration as the tail holds it: the record, with the names of the
// list slots and of the rack as they are, so that the lists and the rack
// come back under their own names.
void tail_config_image(uint8_t* bytes) {
  config_record record = system_config;
  record.version = CONFIG_VERSION;
  for (int set = 0; set < CONFIG_LIST_COUNT; ++set)
    std::snprintf(record.list_names[set], CONFIG_NAME_SIZE, "%s", aperture_list_name(set));
  std::snprintf(record.rack_name, CONFIG_NAME_SIZE, "%s", drill_rack_name());
  config_encode(record, bytes);
}

// Sections 6-11: the configuration, the loaded flags, the lists, the rack
// and the closing zero.
bool write_tail(FILE* f) {
  uint8_t length[2];
  put_i16(length, CONFIG_RECORD_SIZE);
  uint8_t config[CONFIG_RECORD_SIZE];
  tail_config_image(config);
  if (!write_all(f, length, sizeof length) || !write_all(f, config, sizeof config)) return false;
  uint8_t flags[WORK_SET_FLAGS * 2];
  for (int set = 0; set < WORK_SET_FLAGS; ++set) put_i16(flags + 2 * set, aperture_set(set) ? 1 : 0);
  if (!write_all(f, flags, sizeof flags)) return false;
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set)
    if (aperture_list(set) && write_aperture_list_stream(set, f) != 1) return false;
  if (drill_rack() && write_drill_rack_stream(f) != 1) return false;
  const uint8_t zero[4] = {};
  return write_all(f, zero, sizeof zero);
}

// Sections 1-4: the configuration's name, the zoom history, the viewer state.
bool write_head(FILE* f) {
  char name[WORK_CONFIG_NAME_BYTES] = {};
  std::snprintf(name, sizeof name, "%s", config_file_name);
  uint8_t zoom[WORK_ZOOM_BYTES];
  uint8_t state[WORK_VIEWER_STATE_BYTES];
  work_viewer_encode(zoom, state);
  return write_all(f, name, sizeof name) && write_all(f, zoom, sizeof zoom) && write_all(f, state, sizeof state);
}

}  // namespace

int work_edited_state() {
  int edited = 0;
  for (int layer = 0; layer < LAYER_COUNT; ++layer)
    if (layer_holds_data(layer)) edited |= layer_table[layer].edited;
  return edited;
}

void release_all_layers() {
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    layer_table[layer].flags = 0;
    release_layer_storage(layer);
  }
}

int write_work_file(const char* path) {
  const std::string shown = shown_name(path ? path : "");
  // Only a plain file is removed after a failed write (never a device).
  bool regular_file = false;
  if (path && path[0]) {
    std::error_code error;
    const std::string host = dos_host_path(path);
    regular_file = host.empty() || !std::filesystem::exists(host, error) ||
                   std::filesystem::is_regular_file(host, error);
    regular_file = regular_file && dos_device(path) == DOS_NO_DEVICE;
  }
  FILE* f = path && path[0] ? dos_fopen(path, "wb") : nullptr;
  bool ok = f != nullptr;
  if (f) {
    std::setvbuf(f, nullptr, _IOFBF, WRITE_BUFFER);
    purge_deleted();
    ok = write_head(f);
    working(0, LAYER_COUNT);
    for (int layer = LAYER_COUNT - 1; layer >= 0 && ok; --layer) {
      ok = work_write_layer(f, layer) == 1;
      working(LAYER_COUNT - layer, LAYER_COUNT);
    }
    ok = ok && write_tail(f);
    if (dos_fclose(f) != 0) ok = false;
  }
  if (!ok) {
    message_error(TXT_WRITE_FAILURE, shown.c_str());
    // What was written goes; an old file the user agreed to overwrite comes
    // back.
    if (file_overwrite_abandon(path) == 0 && f && regular_file) dos_delete(path);
    return -1;
  }
  file_overwrite_commit(path);
  last_save_time = work_clock_seconds();
  return 1;
}

int save_work() {
  char chosen[WORK_FILE_NAME_SIZE];
  std::snprintf(chosen, sizeof chosen, "%s", work_file_name);
  if (file_name_prompt(chosen, sizeof chosen, TXT_SAVE_WORK_TITLE, WORK_FILE_EXTENSION, FILE_TO_WRITE) != 1)
    return -1;
  std::snprintf(work_file_name, sizeof work_file_name, "%s", chosen);
  return write_work_file(chosen);
}

int ask_save_work(int release_all) {
  if (work_edited_state() == 3) {
    const int answer = ask_yes_no("%s", TXT_SAVE_WORK_QUESTION);
    if (answer == -1) return -1;
    if (answer == 1 && save_work() == -1) return -1;
  }
  if (release_all) release_all_layers();
  return 1;
}

void work_file_reset() {
  work_file_name[0] = '\0';
  last_save_time = -1;
}
