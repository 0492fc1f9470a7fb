// The display settings shapewright takes from a motarnex configuration
// file: the first 1080 bytes of the record (versions 821-823), of which the
// requested display type, the pixel aspect ratio, the speaker flag and the
// inverted-Y-axis flag are used. Reading only; nothing is shown here.
#pragma once

#include <string>

enum {
  EDITOR_CONFIG_BYTES = 1080,
  CONFIG_OFFSET_DISPLAY_TYPE = 132,
  CONFIG_OFFSET_ASPECT = 144,
  CONFIG_OFFSET_SPEAKER = 232,
  CONFIG_OFFSET_Y_FLIPPED = 234,
};

struct editor_settings {
  int display_type = 0;   // requested type, 0 = sense automatically
  double aspect_ratio = 0;  // 0: keep what the display detection found
  int speaker = 1;
  int y_flipped = 0;
};

// The configuration file named by the "-" argument: `argument` without its
// "-", with ".PED" added when its last part has no extension; the default
// "DEFAULT.PED" for an empty argument.
std::string editor_config_name(const char* argument);

// Reads `name` into `settings`: 1 when read; 0 when it does not open, -1
// when it is of another version or too short, both with the message to show
// in *error (the settings then stay the defaults).
int editor_config_read(const std::string& name, editor_settings* settings, std::string* error);

// Puts the settings in force: the aspect ratio into the display state, the
// speaker setting, the y axis of the shape view.
void editor_settings_apply(const editor_settings& settings);
