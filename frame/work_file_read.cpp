// Restoring the work: Restore All and the reading of the file. Nothing is
// replaced until the file has shown that it is a work file and its tail has
// been read whole: a tail that is missing or damaged leaves the
// configuration, the lists and the rack as they were, and a damaged layer
// section leaves the layers read before it, the rest empty.
#include <strings.h>

#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/shown_name.h"
#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/heap.h"
#include "data/layer_paths.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "frame/config_file.h"
#include "frame/config_record.h"
#include "frame/layer_list.h"
#include "frame/program_start.h"
#include "frame/work_file.h"
#include "frame/work_file_internal.h"
#include "frame/work_file_viewer.h"
#include "gfx/graphics_device.h"
#include "platform/byte_image.h"
#include "platform/dos_files.h"
#include "ui/display_dialogs.h"
#include "ui/file_name_edit.h"
#include "ui/key_sound.h"

namespace {

constexpr int64_t HEAD_BYTES = WORK_CONFIG_NAME_BYTES + WORK_ZOOM_BYTES + WORK_VIEWER_STATE_BYTES;
constexpr size_t READ_BUFFER = 1 << 20;

bool read_all(FILE* f, void* bytes, size_t n) { return std::fread(bytes, 1, n, f) == n; }

// Sections 1-4.
struct work_head {
  char config_name[WORK_CONFIG_NAME_BYTES] = {};
  uint8_t zoom[WORK_ZOOM_BYTES] = {};
  uint8_t state[WORK_VIEWER_STATE_BYTES] = {};
};

// Sections 6-10 as read, not yet in force.
struct work_tail {
  uint8_t config[CONFIG_RECORD_SIZE] = {};
  uint8_t* lists[APERTURE_LIST_COUNT] = {};
  uint8_t* rack = nullptr;

  void drop() {
    for (uint8_t*& list : lists) {
      free_aperture_list_image(list);
      list = nullptr;
    }
    free_memory(rack);
    rack = nullptr;
  }
};

// The tail after the last layer: 1 read whole into `tail`, 0 missing or
// damaged (what was read of it is dropped).
int read_tail(FILE* f, const std::string& shown, work_tail* tail) {
  uint8_t word[2];
  if (!read_all(f, word, sizeof word)) return 0;
  const int length = get_i16(word);
  if (length <= 0) return 0;
  // The configuration in force under what the file holds of it.
  config_encode(system_config, tail->config);
  const int take = length < CONFIG_RECORD_SIZE ? length : CONFIG_RECORD_SIZE;
  if (!read_all(f, tail->config, static_cast<size_t>(take))) return 0;
  if (length > take && fseeko(f, length - take, SEEK_CUR) != 0) return 0;
  if (!config_version_readable(get_i16(tail->config))) return 0;
  uint8_t flags[WORK_SET_FLAGS * 2];
  if (!read_all(f, flags, sizeof flags)) return 0;
  for (int set = 0; set < WORK_SET_FLAGS; ++set)
    if (get_i16(flags + 2 * set) != 0 && get_i16(flags + 2 * set) != 1) return 0;
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set) {
    if (get_i16(flags + 2 * set) != 1) continue;
    tail->lists[set] = read_aperture_list_image(f, shown.c_str(), 1);
    if (!tail->lists[set]) {
      tail->drop();
      return 0;
    }
  }
  if (get_i16(flags + 2 * RACK_SET) == 1) {
    tail->rack = read_drill_rack_stream(f, shown.c_str());
    if (!tail->rack) {
      tail->drop();
      return 0;
    }
  }
  return 1;
}

// Steps over the 35 layers from the end of the head: 1 when every one is of
// tag 1786 and whole, so that a tail follows.
int skip_layers(FILE* f, int64_t file_size) {
  for (int layer = 0; layer < LAYER_COUNT; ++layer)
    if (work_skip_layer(f, file_size) != 1) return 0;
  return 1;
}

// Before anything of the tail replaces what is loaded: the changed
// configuration, lists and rack are offered for saving. -1 for Esc.
int ask_before_replacing() {
  if (ask_save_configuration() == -1) return -1;
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set)
    if (ask_save_if_changed(set) == -1) return -1;
  return ask_save_rack_if_changed() == -1 ? -1 : 1;
}

// The tail in force: the configuration (the names of its lists and rack
// naming the slots), every list slot and the rack as the work had them.
void take_tail(work_tail* tail, const char* config_name, int interactive) {
  const int old_type = system_config.display_type;
  config_decode(tail->config, &system_config);
  system_config.version = CONFIG_VERSION;
  if (system_config.display_type < 0 || system_config.display_type >= DISPLAY_TYPE_COUNT)
    system_config.display_type = DISPLAY_AUTOSENSE;
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set) {
    install_aperture_list(set, tail->lists[set]);
    set_aperture_list_name(set, system_config.list_names[set]);
    tail->lists[set] = nullptr;
  }
  drill_rack_install(tail->rack);
  drill_rack_set_name(system_config.rack_name);
  tail->rack = nullptr;
  config_set_file_name(config_name);
  if (!interactive) return;
  display_modes[DISPLAY_CUSTOM].bios_ax = static_cast<uint16_t>(system_config.custom_ax);
  display_modes[DISPLAY_CUSTOM].bios_bx = static_cast<uint16_t>(system_config.custom_bx);
  if (system_config.display_type != old_type) config_apply_display();
  beep_speaker_set(system_config.speaker);
}

// Every layer empty and unnamed, in its start-up colour.
void blank_layers() {
  release_all_layers();
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    layer_table[layer] = layer_record{};
    layer_set_colour(layer, layer_default_colour(layer));
  }
  layer_paths_reset();
}

}  // namespace

int read_work_file(const char* path, int interactive, work_read_report* report) {
  if (report) *report = work_read_report{};
  const std::string shown = shown_name(path ? path : "");
  FILE* f = path && path[0] ? dos_fopen(path, "rb") : nullptr;
  if (!f) {
    message_error(TXT_READ_FAILURE, shown.c_str());
    return 0;
  }
  std::setvbuf(f, nullptr, _IOFBF, READ_BUFFER);
  int64_t file_size = -1;
  if (fseeko(f, 0, SEEK_END) == 0) file_size = ftello(f);
  std::rewind(f);

  // The head, and the first layer's tag: a file that is no work file
  // changes nothing.
  work_head head;
  uint8_t tag[2] = {};
  if (file_size < 0 || !read_all(f, head.config_name, sizeof head.config_name) ||
      !read_all(f, head.zoom, sizeof head.zoom) || !read_all(f, head.state, sizeof head.state) ||
      !read_all(f, tag, sizeof tag)) {
    message_error(TXT_READ_FAILURE, shown.c_str());
    dos_fclose(f);
    return 0;
  }
  head.config_name[WORK_CONFIG_NAME_BYTES - 1] = '\0';
  if (get_i16(tag) != LAYER_TAG && get_i16(tag) != WORK_OLD_TAG) {
    message_error(TXT_WRONG_FILE_TYPE, shown.c_str(), WORK_FILE_EXTENSION);
    dos_fclose(f);
    return 0;
  }

  // The tail, when every layer before it is of the current kind.
  work_tail tail;
  bool took_tail = false;
  if (fseeko(f, HEAD_BYTES, SEEK_SET) == 0 && skip_layers(f, file_size) == 1 && read_tail(f, shown, &tail) == 1) {
    if (interactive && ask_before_replacing() == -1) {
      tail.drop();
      dos_fclose(f);
      return -1;
    }
    take_tail(&tail, head.config_name, interactive);
    took_tail = true;
  }
  if (!took_tail && interactive && head.config_name[0] != '\0' &&
      strcasecmp(head.config_name, config_file_name) != 0) {
    if (ask_yes_no(TXT_LOAD_WORK_CONFIG, shown_name(head.config_name).c_str()) == 1)
      load_configuration(head.config_name);
  }

  blank_layers();
  work_viewer_decode(head.zoom, head.state);
  bool ok = fseeko(f, HEAD_BYTES, SEEK_SET) == 0;
  if (!ok) message_error(TXT_READ_FAILURE, shown.c_str());
  int layers_read = 0;
  for (int layer = LAYER_COUNT - 1; layer >= 0 && ok; --layer) {
    int old_tag = 0;
    ok = work_read_layer(f, layer, shown.c_str(), &old_tag) == 1;
    if (ok) ++layers_read;
  }
  dos_fclose(f);
  if (report) {
    report->tail_taken = took_tail ? 1 : 0;
    report->layers_read = layers_read;
  }
  last_save_time = work_clock_seconds();
  return 1;
}

int restore_work() {
  if (ask_save_work(1) == -1) return -1;
  char chosen[WORK_FILE_NAME_SIZE];
  std::snprintf(chosen, sizeof chosen, "%s", work_file_name);
  int result = -1;
  if (file_name_prompt(chosen, sizeof chosen, TXT_RESTORE_WORK_TITLE, WORK_FILE_EXTENSION, FILE_MUST_EXIST) == 1) {
    std::snprintf(work_file_name, sizeof work_file_name, "%s", chosen);
    result = read_work_file(chosen, 1, nullptr);
  }
  // The layers were released by the question even when nothing was read.
  if (!screen_state.graphics_on) layer_list_draw();
  return result;
}
