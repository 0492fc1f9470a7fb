// Which display is in force: the mode table, adapter detection, the start-up
// options of the command line and the rules that reconcile the user's setting
// with what was detected.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "gfx/graphics_device.h"
#include "gfx/graphics_device_internal.h"
#include "platform/video.h"

// Settles the display type in stages that share screen_state and the private options record.
// display_parse_options first runs display_detect, then applies the command line, where a forced
// type overwrites the detected one; display_choose_type afterwards weighs the user's setting
// against that result and fixes display_type. Detection has to come first because the 43-line
// option and the mismatch test both read detected_type. The table is indexed by type number, so
// its rows must stay in DISPLAY_* order.
display_mode display_modes[DISPLAY_TYPE_COUNT] = {
    {"{A}utoSense", 0x0000, 0x0000, 0, 0, 1.0},
    {"{H}ercules", 0x0000, 0x0000, 720, 348, 0.69513},
    {"{C}GA", 0x0006, 0x0000, 640, 200, 0.4494},
    {"{E}GA", 0x0010, 0x0000, 640, 350, 0.7865},
    {"{V}GA", 0x0012, 0x0000, 640, 480, 1.0},
    {"{T}seng", 0x0029, 0x0000, 800, 600, 1.0},
    {"Video{7}", 0x6F05, 0x0062, 800, 600, 1.0},
    {"{P}aradise", 0x0058, 0x0000, 800, 600, 1.0},
    {"AT{I}", 0x0054, 0x0000, 800, 600, 1.0},
    {"Chips{&}Tech", 0x0070, 0x0000, 800, 600, 1.0},
    {"Evere{x}", 0x0070, 0x0002, 800, 600, 1.0},
    {"Tri{d}ent", 0x005B, 0x0000, 800, 600, 1.0},
    {"V7 Hi{R}es", 0x6F05, 0x0065, 1024, 768, 1.0},
    {"D{F}I", 0x0052, 0x0000, 800, 600, 1.0},
    {"c{u}stom", 0x0012, 0x0000, 800, 600, 1.0},
};

char keyboard_type_setting[5] = "KBD ";

namespace {

// These repeat default_aspect values of the table, so a change has to be made in both places.
const double HERCULES_ASPECT = 0.69513;
const double CGA_ASPECT = 0.4494;
const double EGA_ASPECT = 0.7865;

const char* const TXT_TYPES_DIFFER = ">>> DANGER <<< - requested/detected display types do not match";
const char* const TXT_NO_ADAPTER = "No graphics adapter detected";

// A VGA BIOS with 256 KB on a colour monitor, the VGA active, in text mode 3.
uint8_t standin_status() { return 0; }
const display_adapter STANDIN_ADAPTER = {0x60, 0x11, 3, standin_status};

struct options_state {
  bool detection_done = false;  // detection ran or a type was forced
  bool options_scanned = false;
  bool enhanced_keyboard = false;
  const display_adapter* adapter = nullptr;  // null: the stand-in
  void (*record_open)(const char* name, int playing) = nullptr;
  bool accept_pace = false;
  bool text_restore_registered = false;
};
options_state options;

int text_kind_for(int type) {
  // AutoSense is 0, so a missing adapter also gets the monochrome kind.
  if (type <= DISPLAY_HERCULES) return TEXT_KIND_MONO;
  if (type == DISPLAY_CGA) return TEXT_KIND_CGA;
  return TEXT_KIND_COLOR;
}

// Each round samples bit 7 once and compares 64 more reads with it. The first change ends the
// test; a steady status costs 256 x 65 = 16640 reads before the answer is false.
bool hercules_status_toggles(const display_adapter& adapter) {
  if (adapter.read_status == nullptr) return false;
  for (int round = 0; round < 256; ++round) {
    const uint8_t first = adapter.read_status() & 0x80;
    for (int i = 0; i < 64; ++i)
      if ((adapter.read_status() & 0x80) != first) return true;
  }
  return false;
}

void restore_25_lines() {
  video_set_text(25);
  video_text_glyph_height(gfx_detail::text_glyph_height(25));
}

// "43!": the 8x8 font on the text screen now, 25 lines again at exit.
void switch_to_43_lines() {
  screen_state.forty_three_lines = true;
  screen_state.text_rows = 43;
  // On a graphics page the text screen is left alone; graphics_leave reads forty_three_lines and
  // sets the 43 rows then.
  if (!screen_state.graphics_on && video_text_rows() != 43) {
    video_set_text(43);
    video_text_glyph_height(8);
  }
  // An atexit registration cannot be withdrawn, so this flag limits it to one and survives
  // display_options_reset.
  if (!options.text_restore_registered) {
    options.text_restore_registered = true;
    std::atexit(restore_25_lines);
  }
}

bool same_text(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// The option text after the switch character, if it starts with `prefix`:
// the rest, else null.
const char* after_prefix(const char* text, const char* prefix) {
  // Only the text is upper-cased, so the prefix must be in capitals. A text shorter than the
  // prefix fails at its NUL.
  for (; *prefix; ++text, ++prefix)
    if (std::toupper(static_cast<unsigned char>(*text)) != *prefix) return nullptr;
  return text;
}

// Acts on one option (without its switch character); whether it was one.
bool apply_option(const char* text) {
  static const struct { const char* name; int type; } FORCED[] = {
      {"HERC!", DISPLAY_HERCULES}, {"CGA!", DISPLAY_CGA}, {"EGA!", DISPLAY_EGA}, {"VGA!", DISPLAY_VGA}};
  if (same_text(text, "BW!")) {
    screen_state.black_and_white = true;
    return true;
  }
  for (const auto& f : FORCED) {
    if (same_text(text, f.name)) {
      display_force_type(f.type);
      return true;
    }
  }
  if (same_text(text, "43!")) {
    // Below EGA the option is consumed without effect. Options act in order, so in "/CGA! /43!"
    // the forced type already blocks the switch.
    if (screen_state.detected_type > DISPLAY_CGA) switch_to_43_lines();
    return true;
  }
  if (options.record_open != nullptr) {
    static const struct { const char* prefix; int playing; } KEYS[] = {{"R!", 0}, {"P!", 1}, {"S!", 2}};
    for (const auto& k : KEYS) {
      if (k.playing == 2 && !options.accept_pace) continue;
      // The name points into the argument itself; a bare "/R!" passes an empty name and still
      // counts as an option.
      if (const char* name = after_prefix(text, k.prefix)) {
        options.record_open(name, k.playing);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

namespace gfx_detail {

void display_options_reset() {
  const bool registered = options.text_restore_registered;
  auto hook = options.record_open;
  const bool pace = options.accept_pace;
  options = options_state{};
  options.text_restore_registered = registered;
  options.record_open = hook;
  options.accept_pace = pace;
  display_modes[DISPLAY_CUSTOM].bios_ax = 0x0012;
  display_modes[DISPLAY_CUSTOM].bios_bx = 0x0000;
  std::memcpy(keyboard_type_setting, "KBD ", 5);
}

}  // namespace gfx_detail

const char* display_kind_label(int type) { return type >= DISPLAY_TSENG ? "SuperVGA" : "Graphics"; }

double display_default_aspect(int type) {
  switch (type) {
    case DISPLAY_HERCULES: return HERCULES_ASPECT;
    case DISPLAY_CGA: return CGA_ASPECT;
    case DISPLAY_EGA: return EGA_ASPECT;
    default: return 1.0;
  }
}

const display_adapter& display_standin_adapter() { return STANDIN_ADAPTER; }

// Only the pointer is kept, so the adapter must outlive the detection that reads it. Set it after
// graphics_reset, which clears it, and before the first display_parse_options.
void display_adapter_set(const display_adapter* adapter) { options.adapter = adapter; }

int display_detect(const display_adapter& adapter) {
  int type = DISPLAY_AUTOSENSE;
  if (adapter.ega_info != 0) {
    // An EGA-class BIOS; bit 3 set means it is not the active display.
    if ((adapter.ega_info & 0x08) == 0) {
      if (adapter.ega_info & 0x02) {
        screen_state.aspect_ratio = EGA_ASPECT;  // monochrome monitor: no graphics
      } else if (adapter.vga_flags & 0x01) {
        type = DISPLAY_VGA;
        screen_state.aspect_ratio = 1.0;
      } else {
        type = DISPLAY_EGA;
        screen_state.aspect_ratio = EGA_ASPECT;
      }
    }
  } else if (adapter.video_mode == 7) {
    if (hercules_status_toggles(adapter)) {
      type = DISPLAY_HERCULES;
      screen_state.aspect_ratio = HERCULES_ASPECT;
    }
  } else {
    type = DISPLAY_CGA;
    screen_state.aspect_ratio = CGA_ASPECT;
  }
  screen_state.detected_type = static_cast<uint8_t>(type);
  screen_state.text_kind = static_cast<uint8_t>(text_kind_for(type));
  return type;
}

// Has to run before the first display_parse_options, since the arguments are scanned once.
void display_keystroke_set_hook(void (*record_open)(const char* name, int playing),
                                int accept_pace) {
  options.record_open = record_open;
  options.accept_pace = accept_pace != 0;
}

int display_keystroke_hook_is_set() { return options.record_open ? 1 : 0; }

int keyboard_enhanced_test() { return options.enhanced_keyboard; }

int display_parse_options(int argc, char** argv) {
  if (!options.detection_done) {
    options.enhanced_keyboard = std::memcmp(keyboard_type_setting, "KBDX", 4) == 0;
    options.detection_done = true;
    display_detect(options.adapter ? *options.adapter : STANDIN_ADAPTER);
  }
  if (!options.options_scanned) {
    options.options_scanned = true;
    for (int i = 1; i < argc; ++i) {
      char* arg = argv[i];
      if (arg == nullptr || (arg[0] != '/' && arg[0] != '-')) continue;
      // Both outcomes write into the caller's strings, so they must be writable. A file name given
      // to the hook stays intact: in "/R!demo" it starts at index 3.
      if (apply_option(arg + 1))
        arg[0] = '\0';
      else
        arg[0] = '-';
    }
  }
  return screen_state.detected_type != DISPLAY_AUTOSENSE;
}

// Sets the detected type too, so display_choose_type treats the forced type as the hardware found,
// and marks detection done so that a later parse does not overwrite it.
void display_force_type(int type) {
  if (type < 0 || type >= DISPLAY_TYPE_COUNT) type = DISPLAY_AUTOSENSE;
  screen_state.display_type = static_cast<uint8_t>(type);
  screen_state.detected_type = static_cast<uint8_t>(type);
  screen_state.aspect_ratio = display_default_aspect(type);
  screen_state.text_kind = static_cast<uint8_t>(text_kind_for(type));
  options.detection_done = true;
}

int display_choose_type(int requested) {
  // A setting from a damaged configuration counts as AutoSense.
  if (requested < 0 || requested >= DISPLAY_TYPE_COUNT) requested = DISPLAY_AUTOSENSE;
  const int detected = screen_state.detected_type;
  int possible = detected;
  // Detection reports nothing above VGA, so a SuperVGA request on a VGA is taken at its word:
  // request 6 makes possible 6 and no message appears.
  if (detected == DISPLAY_VGA && requested > DISPLAY_VGA) possible = requested;
  // Hercules stays at AutoSense here to reach the lower branch, which sets its aspect.
  if (detected != DISPLAY_HERCULES && requested == DISPLAY_AUTOSENSE) requested = detected;

  if (requested != DISPLAY_AUTOSENSE) {
    // Asking for less than is present is quiet unless Hercules is involved: CGA on a VGA passes,
    // VGA on an EGA warns. The warning does not block the request.
    if (requested != possible &&
        (possible == DISPLAY_HERCULES || requested == DISPLAY_HERCULES || possible < requested))
      gfx_detail::device_message(TXT_TYPES_DIFFER);
    screen_state.display_type = static_cast<uint8_t>(requested);
  } else {
    if (possible == DISPLAY_AUTOSENSE) gfx_detail::device_message(TXT_NO_ADAPTER);
    screen_state.display_type = static_cast<uint8_t>(detected);
    screen_state.aspect_ratio = detected == DISPLAY_HERCULES ? HERCULES_ASPECT : 1.0;
  }
  return screen_state.display_type;
}
