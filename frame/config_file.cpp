// Loading, saving and comparing the configuration file, and the Configure
// menu.
#include "frame/config_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "data/aperture_list.h"
#include "data/drill_rack.h"
#include "frame/viewer_link.h"
#include "viewer/viewer_state.h"
#include "frame/config_record.h"
#include "platform/byte_image.h"
#include "frame/layer_list.h"
#include "gfx/graphics_device.h"
#include "ui/display_dialogs.h"
#include "ui/file_name_edit.h"
#include "ui/file_overwrite.h"
#include "ui/key_sound.h"
#include "ui/menus.h"
#include "ui/pointer_mouse.h"
#include "ui/prompts.h"
#include "ui/windows.h"

namespace {

// Moves the configuration between a file, system_config and the modules that keep settings of
// their own, and runs the Configure pop-up. A load asks the save questions first, then
// config_load_named reads the bytes, decodes them, loads the rack and lists named there and puts
// display, speaker and mouse in force. A save encodes the record, writes it and adopts the file
// name only after the write has succeeded. No flag records a change: ask_save_configuration
// encodes system_config and compares the bytes with those in the file.
const char* const EXTENSION = "PED";

// Index of the item chosen last, kept between calls so that the pop-up comes back with it.
int configure_last_item = 0;

// `previous` must be a copy taken beforehand: config_set_file_name clears config_file_name before
// it copies, so a pointer into that buffer would yield an empty name.
void restore_name(const std::string& previous) { config_set_file_name(previous.c_str()); }

// The lists and rack the configuration names, each into its slot.
void load_named_sets() {
  // An empty name is skipped, so that rack or list slot keeps what it held before the load.
  if (system_config.rack_name[0] != '\0') load_drill_rack(system_config.rack_name);
  for (int set = 0; set < CONFIG_LIST_COUNT; ++set)
    if (system_config.list_names[set][0] != '\0') load_aperture_list(set, system_config.list_names[set]);
}

// configure_menu switches on the key letter, not on the position: rows can move freely, but a
// changed letter needs its case changed too.
const menu_item CONFIGURE_ITEMS[] = {
    {"Load Configuration", "Reads a previously saved system configuration", 'L'},
    {"Save Configuration", "Writes the current system configuration to disk", 'S'},
    {"\\Bed Size", "Sets the extents of the plotter", 'B'},
    {"Reminder Interval", "Sets interval for the \"SAVE (F6)\" reminder while editing", 'I'},
    {"Graphics Display Type", "Specifies your system's graphics adapter type", 'G'},
    {"beeP", "turn speaker on/off", 'P'},
    {"Mouse sensitivity", "adjusts mouse speed", 'M'},
};
constexpr int CONFIGURE_COUNT = sizeof CONFIGURE_ITEMS / sizeof CONFIGURE_ITEMS[0];

}  // namespace

namespace {

// The configuration's aspect ratio over the one the type in force brought.
void apply_aspect() {
  // AutoSense keeps the ratio that came with the type found. The test for a positive ratio also
  // guards the division: 0.8 gives an inverse of 1.25 and a half of 0.4, while 0 is passed over.
  if (system_config.display_type != DISPLAY_AUTOSENSE && system_config.aspect_ratio > 0) {
    screen_state.aspect_ratio = system_config.aspect_ratio;
    screen_state.inverse_aspect = 1.0 / system_config.aspect_ratio;
    screen_state.half_aspect = system_config.aspect_ratio / 2;
  }
}

}  // namespace

void config_apply_display() {
  const int type = display_choose_type(system_config.display_type);
  (void)type;
  // The aspect ratio goes in last, so that the configured one stands over whatever the type and
  // geometry calls set.
  display_compute_geometry();
  apply_aspect();
}

int load_configuration(const char* name) {
  // All questions come before the file is chosen, because a load replaces the record, the rack and
  // the lists. Esc at one of them ends the load with -1; a cancelled file prompt further down
  // gives 0.
  if (ask_save_configuration() == -1) return -1;
  for (int set = 0; set < CONFIG_LIST_COUNT; ++set)
    if (ask_save_if_changed(set) == -1) return -1;
  if (ask_save_rack_if_changed() == -1) return -1;
  char chosen[CONFIG_NAME_SIZE];
  std::snprintf(chosen, sizeof chosen, "%s", name && name[0] ? name : config_file_name);
  if (!name || !name[0]) {
    if (file_name_prompt(chosen, sizeof chosen, "System configuration to load", EXTENSION, FILE_MUST_EXIST) != 1)
      return 0;
  }
  return config_load_named(chosen);
}

int config_load_named(const char* name) {
  const std::string previous = config_file_name;
  char chosen[CONFIG_NAME_SIZE];
  // An empty name takes the extension alone, which names no configuration
  // (and never a hidden file of that name).
  const bool unnamed = !name || name[0] == '\0';
  if (unnamed) std::snprintf(chosen, sizeof chosen, ".%s", EXTENSION);
  else std::snprintf(chosen, sizeof chosen, "%s", name);
  add_default_extension(chosen, sizeof chosen, EXTENSION);
  // The new name is in force before the file has been read, so the failure branch below has to put
  // the old one back. system_config is not touched until the read has succeeded.
  config_set_file_name(chosen);
  uint8_t bytes[CONFIG_RECORD_SIZE];
  const int read = unnamed ? 0 : config_read_file(chosen, bytes);
  if (read != 1) {
    // 0 stands for a file that did not open or was too short, -1 for one whose version word is not
    // readable; each has its own message.
    if (read == 0) message_error(TXT_READ_FAILURE, chosen);
    else message_error(TXT_WRONG_FILE_TYPE, chosen, EXTENSION);
    restore_name(previous);
    return 0;
  }
  config_decode(bytes, &system_config);
  // The file can hold any 16-bit value here; one outside the known types becomes AutoSense before
  // display_choose_type gets it.
  if (system_config.display_type < 0 || system_config.display_type >= DISPLAY_TYPE_COUNT)
    system_config.display_type = DISPLAY_AUTOSENSE;
  // The custom mode's registers must be in the table before config_apply_display chooses a type.
  // The record holds them signed: 0x8001 is kept as -32767, and the cast turns it back into
  // 0x8001.
  display_modes[DISPLAY_CUSTOM].bios_ax = static_cast<uint16_t>(system_config.custom_ax);
  display_modes[DISPLAY_CUSTOM].bios_bx = static_cast<uint16_t>(system_config.custom_bx);
  load_named_sets();
  // Needs the version as read from the file, so it must stay ahead of the line that sets
  // CONFIG_VERSION.
  if (system_config.version == 823 && system_config.display_type > DISPLAY_VGA)
    system_config.display_type = DISPLAY_VGA;
  config_apply_display();
  // A record read from an 822 or 823 file counts as 821 from here on, so ask_save_configuration
  // finds it changed until it has been saved.
  system_config.version = CONFIG_VERSION;
  beep_speaker_set(system_config.speaker);
  // Level 0 leaves the pointer at its present speed.
  if (system_config.mouse_level != 0) pointer_level_set(system_config.mouse_level);
  viewer_request_view_reset();
  layer_list_draw();
  return 1;
}

int save_configuration() {
  const std::string previous = config_file_name;
  char chosen[CONFIG_NAME_SIZE];
  std::snprintf(chosen, sizeof chosen, "%s", config_file_name);
  for (;;) {
    if (file_name_prompt(chosen, sizeof chosen, "File for saving system definition", EXTENSION, FILE_TO_WRITE) !=
        1) {
      restore_name(previous);
      return 0;
    }
    uint8_t bytes[CONFIG_RECORD_SIZE];
    // Set before encoding, so that the file carries 821.
    system_config.version = CONFIG_VERSION;
    config_encode(system_config, bytes);
    const int written = config_write_file(chosen, bytes);
    if (written == 1) {
      file_overwrite_commit(chosen);
      config_set_file_name(chosen);
      return 1;
    }
    // What was written is removed and an old file the user agreed to
    // overwrite is put back.
    message_error(TXT_WRITE_FAILURE, chosen);
    file_overwrite_abandon(chosen);
    if (written < 0) {
      restore_name(previous);
      return 0;
    }
    // Not opened: the name is asked again.
  }
}

int ask_save_configuration() {
  // A record with another version is passed over without a question.
  if (system_config.version != CONFIG_VERSION) return 1;
  uint8_t on_disk[CONFIG_RECORD_SIZE] = {};
  if (config_file_name[0] == '\0' || config_read_file(config_file_name, on_disk) != 1 ||
      get_i16(on_disk) != CONFIG_VERSION) {
    // A failed read may have filled part of the buffer, so it is cleared again. All zeros can
    // never equal the record, whose version word is 821, and so the question is asked.
    std::memset(on_disk, 0, sizeof on_disk);
  }
  uint8_t in_memory[CONFIG_RECORD_SIZE];
  config_encode(system_config, in_memory);
  if (std::memcmp(on_disk, in_memory, CONFIG_RECORD_SIZE) == 0) return 1;
  const int answer = ask_yes_no("The system configuration has been changed!  Do you want to save it? ");
  if (answer == 1) save_configuration();
  return answer == -1 ? -1 : 1;
}

int configure_menu(int column) {
  int window = -1;
  int result = 0;
  for (;;) {
    // The pop-up stays open from one item to the next through `window`; an arrow or a negative
    // result ends the loop.
    const int item = menu_choose(CONFIGURE_ITEMS, CONFIGURE_COUNT, &window, configure_last_item, 1, column, 0);
    if (item == MENU_LEFT || item == MENU_RIGHT) {
      result = item;
      break;
    }
    if (item < 0) break;
    configure_last_item = item;
    switch (CONFIGURE_ITEMS[item].key) {
      case 'L':
        load_configuration("");
        break;
      case 'S':
        save_configuration();
        layer_list_draw_lower();
        break;
      case 'B':
        if (config_bed_form() == 1) layer_list_draw_lower();
        break;
      case 'I': {
        const long minutes = prompt_number("Number of minutes between reminders (0 disables)", nullptr, 3,
                                           system_config.reminder_minutes);
        // A negative answer leaves the interval as it was; 0 is stored.
        if (minutes >= 0) system_config.reminder_minutes = static_cast<int16_t>(minutes);
        break;
      }
      case 'G': {
        const int type = display_menu(2, column + 20, system_config.display_type);
        system_config.display_type = static_cast<int16_t>(type);
        // The reverse of the copy in config_load_named: the registers return to the record so that
        // a save includes them.
        system_config.custom_ax = static_cast<int16_t>(display_modes[DISPLAY_CUSTOM].bios_ax);
        system_config.custom_bx = static_cast<int16_t>(display_modes[DISPLAY_CUSTOM].bios_bx);
        // Closed before the layer list is redrawn; with -1 the next menu_choose starts without a
        // window, as on the first pass.
        window_close(window);
        window = -1;
        // The menu put a chosen type in force (with its warnings) already.
        apply_aspect();
        viewer_request_view_reset();
        layer_list_draw();
        break;
      }
      case 'P':
        system_config.speaker = system_config.speaker ? 0 : 1;
        beep_speaker_set(system_config.speaker);
        message_note("%s", system_config.speaker ? "On " : "Off");
        beep(0);
        break;
      case 'M':
        // The record takes the new level only when the adjustment returns 1.
        if (pointer_adjust() == 1) system_config.mouse_level = static_cast<uint8_t>(pointer_level);
        break;
      default:
        break;
    }
  }
  window_close(window);
  return result;
}

void configure_menu_reset() { configure_last_item = 0; }
