// The display settings shapewright takes from a motarnex configuration
// file: the first 1080 bytes of the record (versions 821-823), of which the
// requested display type, the pixel aspect ratio, the speaker flag and the
// inverted-Y-axis flag are used. Reading only; nothing is shown here.
#include "apered/editor_config.h"

#include <cmath>
#include <cstdio>

#include "core/messages.h"
#include "core/shown_name.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "platform/byte_image.h"
#include "platform/dos_files.h"
#include "ui/key_sound.h"

namespace {

const char* const CONFIG_EXTENSION = "PED";
const char* const CONFIG_DEFAULT_FORMAT = "DEFAULT.%s";

bool has_extension(const std::string& name) {
  const size_t cut = name.find_last_of("\\/:");
  const size_t dot = name.find('.', cut == std::string::npos ? 0 : cut + 1);
  return dot != std::string::npos;
}

}  // namespace

std::string editor_config_name(const char* argument) {
  std::string name = argument ? argument : "";
  if (name.empty()) return message_format(CONFIG_DEFAULT_FORMAT, CONFIG_EXTENSION);
  if (!has_extension(name)) name += std::string(".") + CONFIG_EXTENSION;
  return name;
}

int editor_config_read(const std::string& name, editor_settings* settings, std::string* error) {
  *settings = editor_settings{};
  std::FILE* file = dos_fopen(name.c_str(), "rb");
  if (!file) {
    *error = message_format(TXT_READ_FAILURE, shown_name(name).c_str());
    return 0;
  }
  uint8_t record[EDITOR_CONFIG_BYTES] = {};
  const size_t n = std::fread(record, 1, sizeof record, file);
  dos_fclose(file);
  const int version = n >= 2 ? get_i16(record) : 0;
  if (version != 821 && version != 822 && version != 823) {
    *error = message_format(TXT_WRONG_FILE_TYPE, shown_name(name).c_str(), CONFIG_EXTENSION);
    return -1;
  }
  // The older versions may be shorter; what they lack reads as zero. A
  // record that does not even reach the fields used is no configuration.
  if ((version == 821 && n < sizeof record) || n < CONFIG_OFFSET_Y_FLIPPED + 1) {
    *error = message_format(TXT_READ_FAILURE, shown_name(name).c_str());
    return -1;
  }
  int type = get_i16(record + CONFIG_OFFSET_DISPLAY_TYPE);
  if (version == 823 && type > DISPLAY_VGA) type = DISPLAY_VGA;
  // A type the table does not have is left to the detection.
  settings->display_type = type >= 0 && type < DISPLAY_TYPE_COUNT ? type : DISPLAY_AUTOSENSE;
  const double aspect = get_f64(record + CONFIG_OFFSET_ASPECT);
  // Only a usable ratio replaces the display's own: a zero, negative or
  // absurd one would break every circle drawn.
  settings->aspect_ratio = std::isfinite(aspect) && aspect > 0.05 && aspect < 20 ? aspect : 0;
  settings->speaker = record[CONFIG_OFFSET_SPEAKER] != 0;
  settings->y_flipped = record[CONFIG_OFFSET_Y_FLIPPED] != 0;
  return 1;
}

void editor_settings_apply(const editor_settings& settings) {
  if (settings.aspect_ratio > 0) {
    screen_state.aspect_ratio = settings.aspect_ratio;
    screen_state.inverse_aspect = 1.0 / settings.aspect_ratio;
    screen_state.half_aspect = settings.aspect_ratio * 0.5;
  }
  beep_speaker_set(settings.speaker);
  view_state.y_flipped = settings.y_flipped;
}
