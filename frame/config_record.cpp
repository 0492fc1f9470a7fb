// The configuration record, its byte image and its file.
#include "frame/config_record.h"

#include <cstdio>
#include <cstring>

#include "platform/byte_image.h"
#include "platform/dos_files.h"

// Converts the configuration between config_record and its 1236-byte image, and reads and writes
// that image as a file. A load goes through config_read_file and config_decode, a save through
// config_encode and config_write_file, with the caller holding the bytes in between. Decoding
// keeps a full copy in `image` and encoding starts from it, so bytes that no field names survive a
// load and a save. A new field needs its offset and a line in both config_encode and
// config_decode.
config_record system_config;
char config_file_name[CONFIG_NAME_SIZE] = {};

namespace {

// The name and its NUL, as a string copy into the record would leave it:
// the bytes after the NUL stay as they were.
void put_name(uint8_t* at, const char* name, int size) {
  // At most size - 1 characters are taken, so the NUL stays inside the field. Writing "AB" over
  // "LONGNAME" leaves "AB", the NUL and then "GNAME"; keeping that tail lets an unchanged record
  // encode to the same bytes it was read from.
  const size_t n = strnlen(name, static_cast<size_t>(size - 1));
  std::memcpy(at, name, n);
  at[n] = 0;
}

void get_name(const uint8_t* at, char* name, int size) {
  std::memcpy(name, at, static_cast<size_t>(size));
  // A field in the file may be full to its last byte; the NUL forced here ends the string in any
  // case.
  name[size - 1] = '\0';
}

}  // namespace

void config_encode(const config_record& r, uint8_t* b) {
  // Must come first: the named fields are then laid over the image, and a later copy would undo
  // them. `b` needs room for the whole record.
  std::memcpy(b, r.image, CONFIG_RECORD_SIZE);
  put_i16(b + CFG_VERSION, r.version);
  put_f64(b + CFG_SCALE, r.scale);
  put_name(b + CFG_RACK_NAME, r.rack_name, CONFIG_NAME_SIZE);
  put_name(b + CFG_DATA_EXTENSION, r.data_extension, 4);
  put_i16(b + CFG_DISPLAY_TYPE, r.display_type);
  put_i16(b + CFG_DISPLAY_UNITS, r.display_units);
  put_f64(b + CFG_ASPECT_RATIO, r.aspect_ratio);
  // Four 4-byte values at 154, 158, 162 and 166, ending at 170 where the bed units begin.
  for (int i = 0; i < 4; ++i) put_i32(b + CFG_BED + 4 * i, r.bed[i]);
  put_i16(b + CFG_BED_UNITS, r.bed_units);
  put_u8(b + CFG_DATA_TYPE, r.data_type);
  put_i32(b + CFG_USER_ORIGIN, r.user_origin_x);
  put_i32(b + CFG_USER_ORIGIN + 4, r.user_origin_y);
  put_i16(b + CFG_CUSTOM_AX, r.custom_ax);
  put_i16(b + CFG_CUSTOM_BX, r.custom_bx);
  put_u8(b + CFG_HPGL_UNITS_ADJUST, r.hpgl_units_adjust);
  put_u8(b + CFG_DRAW_STYLE, r.draw_style);
  put_u8(b + CFG_FREEHAND, r.freehand);
  put_u8(b + CFG_GRID_MARKS, r.grid_marks);
  put_i32(b + CFG_GRID_G0, r.grid_g0);
  std::memcpy(b + CFG_GRID_LEVELS_AT, r.grid_levels, CONFIG_GRID_LEVELS);
  put_i16(b + CFG_REMINDER, r.reminder_minutes);
  put_u8(b + CFG_SPEAKER, r.speaker);
  put_u8(b + CFG_MOUSE_LEVEL, r.mouse_level);
  put_u8(b + CFG_INVERT_Y, r.invert_y);
  put_u8(b + CFG_ZOOM_CAPTURE, r.zoom_capture);
  put_u8(b + CFG_HPGL_PLOTTER_ROW, r.hpgl_plotter_row);
  put_u8(b + CFG_HPGL_IGNORE_CHORD, r.hpgl_ignore_chord);
  put_u8(b + CFG_HPGL_EDGE_ADJUST, r.hpgl_edge_adjust);
  put_u8(b + CFG_CHECKPLOT_OUTPUT, r.checkplot_output);
  put_u8(b + CFG_CHECKPLOT_STYLE, r.checkplot_style);
  put_u8(b + CFG_CHECKPLOT_EDGE_ADJUST, r.checkplot_edge_adjust);
  put_i32(b + CFG_CHECKPLOT_PEN_WIDTH, r.checkplot_pen_width);
  // Names lie 51 bytes apart: the tenth starts at 264 + 9 * 51 = 723 and ends just before the data
  // directory at 774.
  for (int i = 0; i < CONFIG_LIST_COUNT; ++i)
    put_name(b + CFG_LIST_NAMES + CONFIG_NAME_SIZE * i, r.list_names[i], CONFIG_NAME_SIZE);
  put_name(b + CFG_DATA_DIRECTORY, r.data_directory, CONFIG_NAME_SIZE);
  for (int i = 0; i < CONFIG_DEFINITION_COUNT; ++i)
    put_name(b + CFG_DEFINITION_NAMES + CONFIG_NAME_SIZE * i, r.definition_names[i], CONFIG_NAME_SIZE);
  put_u8(b + CFG_SNAP_EDIT_CENTRES, r.snap_edit_centres);
}

void config_decode(const uint8_t* b, config_record* r) {
  // The whole record must be present in `b`. Values are taken as they stand, without range checks;
  // config_load_named checks the display type afterwards.
  std::memcpy(r->image, b, CONFIG_RECORD_SIZE);
  r->version = get_i16(b + CFG_VERSION);
  r->scale = get_f64(b + CFG_SCALE);
  get_name(b + CFG_RACK_NAME, r->rack_name, CONFIG_NAME_SIZE);
  get_name(b + CFG_DATA_EXTENSION, r->data_extension, 4);
  r->display_type = get_i16(b + CFG_DISPLAY_TYPE);
  r->display_units = get_i16(b + CFG_DISPLAY_UNITS);
  r->aspect_ratio = get_f64(b + CFG_ASPECT_RATIO);
  for (int i = 0; i < 4; ++i) r->bed[i] = get_i32(b + CFG_BED + 4 * i);
  r->bed_units = get_i16(b + CFG_BED_UNITS);
  r->data_type = get_u8(b + CFG_DATA_TYPE);
  r->user_origin_x = get_i32(b + CFG_USER_ORIGIN);
  r->user_origin_y = get_i32(b + CFG_USER_ORIGIN + 4);
  r->custom_ax = get_i16(b + CFG_CUSTOM_AX);
  r->custom_bx = get_i16(b + CFG_CUSTOM_BX);
  r->hpgl_units_adjust = get_u8(b + CFG_HPGL_UNITS_ADJUST);
  r->draw_style = get_u8(b + CFG_DRAW_STYLE);
  r->freehand = get_u8(b + CFG_FREEHAND);
  r->grid_marks = get_u8(b + CFG_GRID_MARKS);
  r->grid_g0 = get_i32(b + CFG_GRID_G0);
  std::memcpy(r->grid_levels, b + CFG_GRID_LEVELS_AT, CONFIG_GRID_LEVELS);
  r->reminder_minutes = get_i16(b + CFG_REMINDER);
  r->speaker = get_u8(b + CFG_SPEAKER);
  r->mouse_level = get_u8(b + CFG_MOUSE_LEVEL);
  r->invert_y = get_u8(b + CFG_INVERT_Y);
  r->zoom_capture = get_u8(b + CFG_ZOOM_CAPTURE);
  r->hpgl_plotter_row = get_u8(b + CFG_HPGL_PLOTTER_ROW);
  r->hpgl_ignore_chord = get_u8(b + CFG_HPGL_IGNORE_CHORD);
  r->hpgl_edge_adjust = get_u8(b + CFG_HPGL_EDGE_ADJUST);
  r->checkplot_output = get_u8(b + CFG_CHECKPLOT_OUTPUT);
  r->checkplot_style = get_u8(b + CFG_CHECKPLOT_STYLE);
  r->checkplot_edge_adjust = get_u8(b + CFG_CHECKPLOT_EDGE_ADJUST);
  r->checkplot_pen_width = get_i32(b + CFG_CHECKPLOT_PEN_WIDTH);
  for (int i = 0; i < CONFIG_LIST_COUNT; ++i)
    get_name(b + CFG_LIST_NAMES + CONFIG_NAME_SIZE * i, r->list_names[i], CONFIG_NAME_SIZE);
  get_name(b + CFG_DATA_DIRECTORY, r->data_directory, CONFIG_NAME_SIZE);
  for (int i = 0; i < CONFIG_DEFINITION_COUNT; ++i)
    get_name(b + CFG_DEFINITION_NAMES + CONFIG_NAME_SIZE * i, r->definition_names[i], CONFIG_NAME_SIZE);
  r->snap_edit_centres = get_u8(b + CFG_SNAP_EDIT_CENTRES);
}

void config_defaults(config_record* r) {
  *r = config_record{};
  r->version = CONFIG_VERSION;
  r->scale = 1.0;
  r->aspect_ratio = 1.0;
  // In nanometres, at 25400000 to the inch: 508000000 is 20 inches and 406400000 is 16.
  r->bed[BED_MAX_X] = 508000000;
  r->bed[BED_MAX_Y] = 406400000;
  r->display_units = 0;
  r->display_type = 0;
}

int config_version_readable(int version) {
  // 821, 822 and 823 pass and are decoded with the same offsets; 820 and 824 are refused.
  return version >= CONFIG_VERSION && version <= CONFIG_VERSION_NEWEST ? 1 : 0;
}

void config_set_file_name(const char* name) {
  // Clearing first supplies the final NUL, since strncpy adds none when the name fills its 50
  // characters; longer names are cut. `name` must not point into config_file_name, which is empty
  // by the time it is read.
  std::memset(config_file_name, 0, sizeof config_file_name);
  std::strncpy(config_file_name, name, CONFIG_NAME_SIZE - 1);
}

int config_read_file(const char* path, uint8_t* bytes) {
  FILE* f = dos_fopen(path, "rb");
  if (!f) return 0;
  uint8_t word[2] = {};
  // The version is judged before the length: a 10-byte file gives -1 if it starts with a foreign
  // word, but 0 if it starts with 821.
  if (std::fread(word, 1, 2, f) != 2) {
    dos_fclose(f);
    return 0;
  }
  if (!config_version_readable(get_i16(word))) {
    dos_fclose(f);
    return -1;
  }
  // Back to the start, because the record includes the version word just read. When this fails,
  // `bytes` may be partly filled.
  const int whole = std::fseek(f, 0, SEEK_SET) == 0 &&
                    std::fread(bytes, 1, CONFIG_RECORD_SIZE, f) == CONFIG_RECORD_SIZE;
  dos_fclose(f);
  return whole ? 1 : 0;
}

int config_write_file(const char* path, const uint8_t* bytes) {
  // Opening for writing empties an existing file at once, so a later failure cannot leave the old
  // contents in place.
  FILE* f = dos_fopen(path, "wb");
  if (!f) return 0;
  const bool written = std::fwrite(bytes, 1, CONFIG_RECORD_SIZE, f) == CONFIG_RECORD_SIZE;
  // The close stands first in the test so that it happens even after a short write. It also
  // flushes buffered data, so its failure counts as a failed write.
  return (dos_fclose(f) == 0 && written) ? 1 : -1;
}

void config_reset() {
  config_defaults(&system_config);
  std::memset(config_file_name, 0, sizeof config_file_name);
}
