// Start-up, the main menu and quitting.
#include "frame/program_start.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_paths.h"
#include "data/layer_release.h"
#include "data/layer_table.h"
#include "frame/aperture_menu.h"
#include "frame/config_file.h"
#include "frame/config_record.h"
#include "frame/layer_list.h"
#include "frame/rack_menu.h"
#include "frame/work_file.h"
#include "gfx/graphics_device.h"
#include "platform/dos_files.h"
#include "platform/video.h"
#include "ui/color_roles.h"
#include "ui/menus.h"
#include "ui/screen_text.h"
#include "ui/ui_services.h"
#include "ui/windows.h"

namespace {

// Brings the program up, runs the main menu and takes it down again. start_up loads a
// configuration, spreads the files named on the command line over free layers and shows the title
// window, which the first menu action closes. main_menu then loops without end; the way out is
// exit_program, which puts the save questions first and returns only if one of them is cancelled.
constexpr int LAYER_COLORS[12] = {4, 9, 10, 14, 11, 13, 12, 1, 2, 5, 3, 6};

int title_window = -1;

// The data files' default extension, from the configuration.
std::string with_default_extension(const char* pattern) {
  char name[512];
  std::snprintf(name, sizeof name, "%s", pattern);
  if (system_config.data_extension[0] != '\0') add_default_extension(name, sizeof name, system_config.data_extension);
  return name;
}

// Keeps the separator, so a found name can be appended directly: JOBS\TOP.GBR gives "JOBS\" and
// C:TOP.GBR gives "C:". A bare name gives an empty string.
std::string folder_of(const std::string& pattern) {
  const size_t slash = pattern.find_last_of("\\/:");
  return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

// Can be called repeatedly: once the handle is -1, it does nothing.
void close_title() {
  if (title_window >= 0) window_close(title_window);
  title_window = -1;
}

int configure_action(int column) {
  close_title();
  return configure_menu(column);
}
int layers_action(int) {
  close_title();
  return layers_menu();
}
int apertures_action(int column) {
  close_title();
  return apertures_menu(column);
}
int drills_action(int column) {
  close_title();
  return drills_menu(column);
}
// Returns to the menu only if the user declines or cancels a save question.
int exit_action(int) {
  quit_confirm();
  return 0;
}
void on_escape() { quit_confirm(); }

const bar_item MAIN_MENU[] = {
    {"Configure", "load, change and save system configuration", 0, configure_action},
    {"Layers", "read and inspect data files", 0, layers_action},
    {"Apertures", "load, edit and save aperture lists", 0, apertures_action},
    {"Drills", "load, edit and save drill racks", 0, drills_action},
    {"Exit", "Quit this program", 0, exit_action},
};

// The layer is free, or the user lets it go.
bool layer_free(int layer) {
  if (layer_table[layer].file_name[0] == '\0' && !layer_holds_data(layer)) return true;
  return false;
}

}  // namespace

// The twelve colours repeat: index 14 takes entry 2, colour 10. The index must not be negative.
int layer_default_colour(int index) { return LAYER_COLORS[index % 12]; }

// Gives each match the next free layer, passing over occupied ones, and returns the layer at which
// the next pattern should start. Without a match that is first_layer unchanged.
int assign_data_files(const char* pattern, int first_layer) {
  const std::string full = with_default_extension(pattern);
  dos_find_data found{};
  if (dos_find_first(full.c_str(), 0, &found) != 1) {
    message_error("No match for \"%s\"", full.c_str());
    return first_layer;
  }
  const std::string folder = folder_of(full);
  int layer = first_layer;
  do {
    while (layer < LAYER_COUNT && !layer_free(layer)) ++layer;
    if (layer >= LAYER_COUNT) {
      message_error("list is full");
      // The search is still open on this early way out, so it is closed here.
      dos_find_close(&found);
      return layer;
    }
    // The search yields names without their folder, so the pattern's folder is put back in front.
    const std::string path = folder + found.name;
    if (layer_record_name(path).size() >= LAYER_FILE_NAME_SIZE)
      message_error("the name of \"%s\" is too long for the layer list", path.c_str());
    layer_set_path(layer, path);
    ++layer;
  } while (dos_find_next(&found) == 1);
  return layer;
}

void start_up(int argc, char** argv) {
  int config_argument = -1;
  for (int i = 1; i < argc; ++i) {
    // Changes the arguments in place to upper case; if several begin with a dash, the last one
    // names the configuration.
    for (char* p = argv[i]; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (argv[i][0] == '-') config_argument = i;
  }
  video_set_text(25);
  ui_display_ready(1);
  color_role_set(ROLE_PLAIN);
  screen_clear();
  config_reset();
  bool loaded = false;
  if (config_argument > 0) {
    loaded = config_load_named(argv[config_argument] + 1) == 1;
    // Blanked so that the loop over data files below skips it.
    argv[config_argument][0] = '\0';
  } else {
    char name[CONFIG_NAME_SIZE];
    std::snprintf(name, sizeof name, "DEFAULT.%s", "PED");
    char host[1024];
    if (dos_resolve_path(name, host, sizeof host) == 1) loaded = config_load_named(name) == 1;
  }
  if (!loaded) {
    // Starts again from the defaults, so that nothing of a failed load remains.
    config_reset();
    config_apply_display();
    layer_list_draw();
  }
  int next = 0;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '\0') continue;
    if (next >= LAYER_COUNT) {
      message_error("list is full");
      break;
    }
    next = assign_data_files(argv[i], next);
  }
  // Must follow the file assignment: the flags are cleared first, then only layers that received a
  // name are marked as shown.
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer) {
    layer_set_colour(layer, layer_default_colour(layer));
    layer_table[layer].flags = 0;
    if (layer_table[layer].file_name[0] != '\0') layer_add_flags(layer, LAYER_SHOWN);
  }
  layer_list_draw();
  title_window = window_open(3, 11, 7, 11 + 65, ROLE_VALUE);
  if (title_window < 0) {
    quit_confirm();
    return;
  }
  color_role_set(ROLE_NOTE);
  window_center_printf(title_window, 0, "%s (TM)", PRODUCT_NAME);
  color_role_set(ROLE_VALUE);
  window_center_printf(title_window, 1, "Tarnscope  Version %s", PRODUCT_VERSION);
}

void main_menu() {
  int current = 1;
  for (;;) menu_bar(MAIN_MENU, 5, &current, nullptr, on_escape, MENU_BAR_TOP);
}

int quit_confirm() {
  if (ask_yes_no(TXT_QUIT, PRODUCT_NAME) != 1) return 0;
  return exit_program();
}

// Every question can call off the exit with -1, and nothing is torn down until all are answered.
// Returns 0 when called off; otherwise the process ends here.
int exit_program() {
  if (ask_save_configuration() == -1) return 0;
  if (ask_save_work(0) == -1) return 0;
  if (ask_save_rack_if_changed() == -1) {
    layer_list_draw();
    return 0;
  }
  for (int set = APERTURE_LIST_COUNT - 1; set >= 0; --set) {
    if (ask_save_if_changed(set) == -1) {
      layer_list_draw();
      return 0;
    }
  }
  close_title();
  color_role_set(ROLE_PLAIN);
  screen_clear();
  cursor_set(24, 0);
  std::exit(0);
}

void fp_error(int signal_number) {
  // Leaves graphics first, so that the message and the save questions appear on the text screen.
  if (screen_state.graphics_on) graphics_leave();
  message_error("floating point error #%d", signal_number);
  exit_program();
  // Reached when a save question was cancelled. The program must end even so, since returning from
  // a handler for an arithmetic fault is undefined in C.
  std::exit(0);
}
