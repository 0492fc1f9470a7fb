// The editor program's frame: its services, start-up, banner, menu bar and quit.
#include "apered/editor_frame.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "aper/generator.h"
#include "apered/edit_loop.h"
#include "apered/editor_config.h"
#include "apered/editor_screen.h"
#include "apered/editor_state.h"
#include "apered/files_menu.h"
#include "apered/shape_view.h"
#include "core/block_store.h"
#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_shapes.h"
#include "platform/presenter.h"
#include "ui/key_break.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/keyfile_record.h"
#include "ui/menus.h"
#include "ui/message_window.h"
#include "ui/pointer_mouse.h"
#include "ui/screen_text.h"
#include "ui/ui_services.h"

// Brings the program up in a fixed order, then stays in a loop around the menu bar. The command
// line and the configuration file are both read before graphics start, because they decide the
// display type and the aspect ratio. A normal end goes through editor_quit, which leaves graphics
// and exits the process; if the user declines, it returns and the menu bar comes back. The text
// and its edited flag live in editor_state, shared with the edit loop.
const char* const EDITOR_SHORT_NAME = "DEDU";
const char* const EDITOR_VERSION = "2.1";
const char* const EDITOR_TITLE = "Shapewright  Version %s";

namespace {

const char* const TXT_SAVE_EDITED = "The CAT description has been edited.  Save it?";
const char* const TXT_BANNER_NOTE = "Custom aperture editor";

int files_action(int column) { return files_menu(2, column); }
int exit_action(int) {
  editor_quit();
  return 0;
}

const bar_item MENU_BAR[] = {
    {"Files", "Help, Load, Merge, Edit, Create and Save aperture definition files", 0, files_action},
    {"Exit", "Quit this program", 0, exit_action},
};

std::string title_text() { return message_format(EDITOR_TITLE, EDITOR_VERSION); }

// The "-" argument names the configuration (the last one counts); it is
// blanked after use. Empty: none given.
std::string config_argument(int argc, char** argv) {
  std::string name;
  // Tells a bare "-" from no argument at all: "-" yields DEFAULT.PED as a name asked for, so a
  // failure to open it is reported, while without the argument it is passed over.
  bool given = false;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && argv[i][0] == '-') {
      name = argv[i] + 1;
      given = true;
      argv[i][0] = '\0';
    }
  }
  return given ? editor_config_name(name.c_str()) : std::string();
}

}  // namespace

std::vector<service_hook> install_editor_services() {
  std::vector<service_hook> hooks = install_toolkit_services(KEY_PROGRAM_SHAPEWRIGHT);
  graphics_invalidate_set_hook(world_shapes_invalidate);
  arc_same_pixel_rule = ARC_RULE_SHAPEWRIGHT;
  return hooks;
}

void editor_quit() {
  if (ask_yes_no(TXT_QUIT, EDITOR_SHORT_NAME) != 1) return;
  // Past the first question there is no way back: any answer but yes skips the save and the
  // program still ends.
  if (editor_state.text_edited && ask_yes_no("%s", TXT_SAVE_EDITED) == 1) files_save();
  graphics_leave();
  cursor_set(24, 0);
  text_out("\n");
  std::exit(0);
}

void editor_screen_refresh() {
  // This clears the page, so the title and the text rows must come after it, and the shape has to
  // be marked for redrawing.
  editor_screen_draw();
  editor_title_show(editor_state.current_file);
  editor_text_show();
  view_needs_redraw = 1;
}

int editor_main(int argc, char** argv) {
  install_editor_services();
  presenter_start(title_text().c_str());
  block_store_init();
  pointer_init();
  break_install();
  display_parse_options(argc, argv);
  prtsc_guard_install();
  // A display option on the command line beats the configuration's type.
  const int forced_type = screen_state.display_type;

  std::string config_error;
  editor_settings settings;
  const std::string given = config_argument(argc, argv);
  const std::string config_name = given.empty() ? editor_config_name("") : given;
  // The default configuration is read only when it is there.
  if (editor_config_read(config_name, &settings, &config_error) == 0 && given.empty()) config_error.clear();
  editor_settings_apply(settings);

  display_choose_type(forced_type != DISPLAY_AUTOSENSE ? forced_type : settings.display_type);
  display_compute_geometry();
  // Applied again so that the configured ratio is written after the geometry is computed; at 0 the
  // display's own ratio stays.
  if (settings.aspect_ratio > 0) editor_settings_apply(settings);
  graphics_enter();
  if (!screen_state.graphics_on) {
    message_error("%s", "No graphics adapter detected");
    return 1;
  }
  editor_area_set();
  ui_display_ready(1);
  editor_screen_draw();
  // The message from reading the configuration is held until there is a screen to show it on.
  if (!config_error.empty()) message_error("%s", config_error.c_str());

  const std::string banner = std::string(EDITOR_SHORT_NAME) + "\n" + title_text() + "\n\n" + TXT_BANNER_NOTE;
  message_note("%s", banner.c_str());
  const std::string bar_title = message_format("%s %s ", EDITOR_SHORT_NAME, EDITOR_VERSION);
  int current = 0;
  if (message_window_handle() < 0) editor_quit();
  for (;;) {
    // The 2 is the number of entries in MENU_BAR and must change with the table.
    menu_bar(MENU_BAR, 2, &current, bar_title.c_str(), nullptr, MENU_BAR_TOP);
    editor_quit();
  }
}

void editor_reset() {
  editor_state_reset();
  shape_view_reset();
}
