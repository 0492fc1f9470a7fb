// The aperture list and drill rack screens installed into the data model.
#include "frame/list_screens.h"

#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "data/aperture_list.h"
#include "data/drill_rack.h"
#include "data/units.h"
#include "frame/aperture_editor.h"
#include "frame/config_record.h"
#include "frame/rack_editor.h"
#include "ui/file_name_edit.h"
#include "ui/file_overwrite.h"
#include "ui/form_units.h"
#include "ui/forms.h"
#include "ui/prompts.h"
#include "viewer/draw_settings.h"

namespace {

constexpr int NUMBER_WIDTH = 3;
constexpr int RADIUS_INTEGER_DIGITS = 3;

int ask_write_name(const char* prompt, const char* extension, char* name, int size) {
  return file_name_prompt(name, size, prompt, extension, FILE_TO_WRITE) == 1 ? 1 : -1;
}

// The rack's Load asks for a file that exists; its Save for one to write.
int ask_rack_name(const char* prompt, const char* extension, char* name, int size) {
  const int mode = std::strcmp(prompt, TXT_LOAD_RACK_PROMPT) == 0 ? FILE_MUST_EXIST : FILE_TO_WRITE;
  return file_name_prompt(name, size, prompt, extension, mode) == 1 ? 1 : -1;
}

int ask_number(const char* prompt, long* value) {
  const long typed = prompt_number(prompt, nullptr, NUMBER_WIDTH, -1);
  if (typed < 0) return -1;
  *value = typed;
  return 1;
}

int ask_radius_change(const char* title, int32_t* delta) {
  const int units = list_system_units();
  int32_t value = 0;
  form_field fields[] = {
      {&value, FIELD_LENGTH,
       static_cast<int16_t>(units * 100 + RADIUS_INTEGER_DIGITS * 10 + unit_of(units).decimals),
       "Adjust aperture radii", "negative value shrinks apertures", nullptr, nullptr, nullptr, nullptr},
  };
  if (form_run(fields, 1, "%s", title) < 0) return -1;
  *delta = value;
  return 1;
}

// An overwrite the file-name question agreed to is settled by the write.
void file_written(const char* name, int ok) {
  if (ok) file_overwrite_commit(name);
  else file_overwrite_abandon(name);
}

int edit_rack(int start_position) { return rack_editor(start_position, 0); }

const aperture_list_screens LIST_SCREENS = {ask_write_name, ask_number, ask_radius_change, aperture_editor,
                                            file_written};
const drill_rack_screens RACK_SCREENS = {ask_rack_name, ask_number, edit_rack, file_written};

// A name the configuration can load again: not the one of a list or rack
// made in memory.
void config_name(char* to, const char* name) {
  std::memset(to, 0, CONFIG_NAME_SIZE);
  if (std::strcmp(name, TXT_UNTITLED) != 0) std::snprintf(to, CONFIG_NAME_SIZE, "%s", name);
}

}  // namespace

void install_list_screens() {
  aperture_list_screens_set_hook(&LIST_SCREENS);
  drill_rack_screens_set_hook(&RACK_SCREENS);
}

void list_name_to_config(int set) {
  if (set < 0 || set >= CONFIG_LIST_COUNT) return;
  config_name(system_config.list_names[set], aperture_list(set) ? aperture_list_name(set) : "");
}

void rack_name_to_config() { config_name(system_config.rack_name, drill_rack() ? drill_rack_name() : ""); }

void list_redraw_needed() { redraw_state.redraw_needed = 1; }

int list_system_units() {
  const int units = system_config.display_units;
  return units >= 0 && units < UNIT_COUNT ? units : UNIT_INCH;
}
