// The system configuration: every setting of motarnex that outlives a run,
// as one fixed 1236-byte record that the .PED file and the work file hold
// byte for byte. Owns `system_config` and `config_file_name`; the fields no
// module interprets stay in the record's image and are written back as read.
#pragma once

#include <cstdint>

inline constexpr int CONFIG_RECORD_SIZE = 1236;
inline constexpr int CONFIG_VERSION = 821;
inline constexpr int CONFIG_VERSION_NEWEST = 823;
inline constexpr int CONFIG_NAME_SIZE = 51;  // every file name of the record: 50 characters and the NUL
inline constexpr int CONFIG_LIST_COUNT = 10;
inline constexpr int CONFIG_DEFINITION_COUNT = 4;  // Gerber, Drill, Rout, Quest
inline constexpr int CONFIG_GRID_LEVELS = 10;

// Offsets in the record image.
enum {
  CFG_VERSION = 0,
  CFG_SCALE = 10,
  CFG_RACK_NAME = 26,
  CFG_DATA_EXTENSION = 128,
  CFG_DISPLAY_TYPE = 132,
  CFG_DISPLAY_UNITS = 142,
  CFG_ASPECT_RATIO = 144,
  CFG_BED = 154,
  CFG_BED_UNITS = 170,
  CFG_DATA_TYPE = 172,
  CFG_USER_ORIGIN = 182,
  CFG_CUSTOM_AX = 206,
  CFG_CUSTOM_BX = 208,
  CFG_HPGL_UNITS_ADJUST = 210,
  CFG_DRAW_STYLE = 211,
  CFG_FREEHAND = 212,
  CFG_GRID_MARKS = 213,
  CFG_GRID_G0 = 216,
  CFG_GRID_LEVELS_AT = 220,
  CFG_REMINDER = 230,
  CFG_SPEAKER = 232,
  CFG_MOUSE_LEVEL = 233,
  CFG_INVERT_Y = 234,
  CFG_ZOOM_CAPTURE = 235,
  CFG_HPGL_PLOTTER_ROW = 246,
  CFG_HPGL_IGNORE_CHORD = 247,
  CFG_HPGL_EDGE_ADJUST = 248,
  CFG_CHECKPLOT_OUTPUT = 250,
  CFG_CHECKPLOT_STYLE = 251,
  CFG_CHECKPLOT_EDGE_ADJUST = 252,
  CFG_CHECKPLOT_PEN_WIDTH = 254,
  CFG_LIST_NAMES = 264,
  CFG_DATA_DIRECTORY = 774,
  CFG_DEFINITION_NAMES = 825,
  CFG_SNAP_EDIT_CENTRES = 1197,
};
static_assert(CFG_LIST_NAMES + CONFIG_LIST_COUNT * CONFIG_NAME_SIZE == CFG_DATA_DIRECTORY);
static_assert(CFG_DEFINITION_NAMES + CONFIG_DEFINITION_COUNT * CONFIG_NAME_SIZE == 1029);
static_assert(CFG_SNAP_EDIT_CENTRES < CONFIG_RECORD_SIZE);

enum { BED_MIN_X = 0, BED_MIN_Y = 1, BED_MAX_X = 2, BED_MAX_Y = 3 };

struct config_record {
  int16_t version = CONFIG_VERSION;
  double scale = 1.0;
  char rack_name[CONFIG_NAME_SIZE] = {};
  char data_extension[4] = {};  // three characters and the NUL
  int16_t display_type = 0;     // 0: AutoSense
  int16_t display_units = 0;    // 0 inch, 1 mm, 2 mil
  double aspect_ratio = 1.0;
  int32_t bed[4] = {};          // min X, min Y, max X, max Y (nm)
  int16_t bed_units = 0;
  uint8_t data_type = 0;        // the input format used last
  int32_t user_origin_x = 0, user_origin_y = 0;
  int16_t custom_ax = 0, custom_bx = 0;
  uint8_t hpgl_units_adjust = 0;
  uint8_t draw_style = 0;
  uint8_t freehand = 0;
  uint8_t grid_marks = 0;
  int32_t grid_g0 = 0;
  uint8_t grid_levels[CONFIG_GRID_LEVELS] = {};
  int16_t reminder_minutes = 0;
  uint8_t speaker = 0;
  uint8_t mouse_level = 0;
  uint8_t invert_y = 0;
  uint8_t zoom_capture = 0;
  uint8_t hpgl_plotter_row = 0;
  uint8_t hpgl_ignore_chord = 0;
  uint8_t hpgl_edge_adjust = 0;
  uint8_t checkplot_output = 0;
  uint8_t checkplot_style = 0;
  uint8_t checkplot_edge_adjust = 0;
  int32_t checkplot_pen_width = 0;
  char list_names[CONFIG_LIST_COUNT][CONFIG_NAME_SIZE] = {};
  char data_directory[CONFIG_NAME_SIZE] = {};
  char definition_names[CONFIG_DEFINITION_COUNT][CONFIG_NAME_SIZE] = {};
  uint8_t snap_edit_centres = 0;
  // Every byte as read; the named fields take precedence when encoding.
  uint8_t image[CONFIG_RECORD_SIZE] = {};
};

// The record image and back. Names are cut to their fields (always ending
// in a NUL); bytes between and after the named fields come from `image`.
void config_encode(const config_record& record, uint8_t* bytes);
void config_decode(const uint8_t* bytes, config_record* record);

// The start-up defaults: version 821, scale and second factor 1.0, the bed
// 20 x 16 inches from the origin, inch, AutoSense, everything else zero.
void config_defaults(config_record* record);

// Whether a version may be read (821-823).
int config_version_readable(int version);

extern config_record system_config;
// The file the configuration came from or was last saved to ("" for none).
extern char config_file_name[CONFIG_NAME_SIZE];
void config_set_file_name(const char* name);

// The configuration file as bytes: 1 with the whole record read from
// `path`, 0 when it cannot be opened or ends before the record does, -1
// when its first word is no readable version (821-823).
int config_read_file(const char* path, uint8_t* bytes);
// 1 written, 0 when it cannot be opened, -1 when the write or the close
// failed (the file may be left short).
int config_write_file(const char* path, const uint8_t* bytes);

// Test support: the defaults, no file name.
void config_reset();
