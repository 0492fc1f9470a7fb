// shapewright-batch render: draws a description or a .CAP file exactly as
// the editor's shape view does, into a PNG of the drawing area.
#include "apps/shapewright-batch/render_command.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aper/cap_format.h"
#include "aper/cap_reader.h"
#include "aper/generator.h"
#include "apered/description_file.h"
#include "apered/editor_screen.h"
#include "apered/shape_draw.h"
#include "core/block_store.h"
#include "core/messages.h"
#include "core/shown_name.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"
#include "platform/dos_files.h"

namespace {

constexpr int EXIT_DRAWN = 0;
constexpr int EXIT_NOT_DRAWN = 1;
constexpr int EXIT_TROUBLE = 2;
constexpr double CAP_WINDOW_UNIT = 1000000;  // a .CAP has no unit of its own: mm

const char* const TXT_RENDER_USAGE =
    "usage: shapewright-batch render IN.CAT|IN.CAP OUT.PNG [--display N] [--window X1,Y1,X2,Y2]\n";
const char* const TXT_NO_HEIGHT = "the shape has no height - the view shows nothing";
const char* const TXT_NOT_CAP = "\"%s\" is not a valid %s file";

int usage() {
  std::fputs(TXT_RENDER_USAGE, stderr);
  return EXIT_TROUBLE;
}

// The length test comes first because stepping back four characters from the end of a shorter name
// would start before the string. Letter case does not matter, so "pad.cap" counts as a .CAP file.
bool ends_with_cap(const std::string& name) {
  return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".CAP") == 0;
}

// An empty file counts as read and leaves no bytes, so only the validity check in render_command
// can turn it away.
bool read_bytes(const std::string& name, std::vector<uint8_t>& bytes) {
  std::FILE* f = dos_fopen(name.c_str(), "rb");
  if (!f) return false;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  dos_fclose(f);
  return true;
}

// Takes exactly four numbers with a comma straight after each of the first three: "0,0,10,5" fills
// out with 0, 0, 10 and 5. On failure out may already be partly overwritten, so it must not be
// used.
bool parse_window(const char* text, double out[4]) {
  char* end = nullptr;
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    out[i] = std::strtod(p, &end);
    // When strtod finds no number it leaves end at p. It does accept "inf" and "nan", which
    // isfinite turns away.
    if (end == p || !std::isfinite(out[i])) return false;
    p = end;
    if (i < 3) {
      if (*p != ',') return false;
      ++p;
    }
  }
  // The second corner must lie strictly beyond the first, so "10,0,0,5" is refused and
  // view_on_window gets a window with width and height.
  return *p == '\0' && out[2] > out[0] && out[3] > out[1];
}

// The view fitted to the window (x1, y1)-(x2, y2) in nanometres, as a zoom
// window would fit it.
void view_on_window(double x1, double y1, double x2, double y2) {
  view_state_record& v = view_state;
  // The larger of the two ratios wins, so the whole window fits. With a clip area of 600 by 400
  // and an aspect ratio of 1, a window of 12000000 by 4000000 gives 20000 and 10000, and 20000 is
  // used.
  const double scale = std::max((x2 - x1) / screen_state.clip_width,
                                (y2 - y1) * screen_state.aspect_ratio / screen_state.clip_height);
  // The limits are tested before the cast because converting a double outside the int32_t range is
  // undefined. A fraction is dropped.
  v.view_scale = scale < 1 ? 1 : (scale > 2147483647.0 ? 2147483647 : static_cast<int32_t>(scale));
  v.view_cx = static_cast<int32_t>(std::lround(std::clamp((x1 + x2) / 2, -2147483647.0, 2147483647.0)));
  v.view_cy = static_cast<int32_t>(std::lround(std::clamp((y1 + y2) / 2, -2147483647.0, 2147483647.0)));
  v.cursor_x = v.view_cx;
  v.cursor_y = v.view_cy;
  // The zoom history starts over with this view as its one entry.
  v.zoom_depth = 1;
  v.zoom_history[0] = {v.view_cx, v.view_cy, v.view_scale};
  view_apply();
}

}  // namespace

// Both kinds of input end up as one .CAP image in memory plus a unit for the window numbers, and
// from there the drawing is the same. Options are checked before any file is opened. A repeated
// option takes its last value, and one without a value ends in the usage line.
int render_command(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string in_name = argv[1], out_name = argv[2];
  int display = DISPLAY_VGA;
  bool windowed = false;
  double window[4] = {};
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      // Text left after the number, as in "12x", is bad usage.
      if (*end || n < DISPLAY_HERCULES || n >= DISPLAY_TYPE_COUNT) return usage();
      display = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc) {
      if (!parse_window(argv[++i], window)) return usage();
      windowed = true;
    } else {
      return usage();
    }
  }

  std::vector<uint8_t> image;
  double unit = CAP_WINDOW_UNIT;
  if (ends_with_cap(in_name)) {
    if (!read_bytes(in_name, image)) {
      std::fprintf(stderr, TXT_READ_FAILURE, shown_name(in_name).c_str());
      std::fputc('\n', stderr);
      return EXIT_TROUBLE;
    }
    if (!cap_image_valid(image.data(), image.size())) {
      std::fprintf(stderr, TXT_NOT_CAP, shown_name(in_name).c_str(), "CAP");
      std::fputc('\n', stderr);
      return EXIT_TROUBLE;
    }
  } else {
    std::string text;
    if (!read_description(in_name, text)) {
      std::fprintf(stderr, TXT_READ_FAILURE, shown_name(in_name).c_str());
      std::fputc('\n', stderr);
      return EXIT_TROUBLE;
    }
    compile_description(text.c_str());
    if (cap_length() == 0) return EXIT_NOT_DRAWN;  // the compile's messages are out already
    // The image is a copy, so the drawing below handles it just like bytes read from a file.
    image.assign(compiled_aperture(), compiled_aperture() + cap_length());
    unit = unit_factor();
  }

  // The display is set up before the view, since view_on_window divides by the clip sizes in
  // screen_state.
  block_store_init();
  display_force_type(display);
  display_compute_geometry();
  graphics_enter();
  editor_area_set();
  arc_same_pixel_rule = ARC_RULE_SHAPEWRIGHT;
  shape_view_units(unit);
  // Window numbers become nanometres here: for a .CAP, 0,0,10,5 reaches to 10000000, 5000000. A
  // given window bypasses shape_initial_view and with it the no-height exit.
  if (windowed) {
    view_on_window(window[0] * unit, window[1] * unit, window[2] * unit, window[3] * unit);
  } else if (!shape_initial_view(image.data())) {
    std::fprintf(stderr, "%s\n", TXT_NO_HEIGHT);
    return EXIT_NOT_DRAWN;
  }
  shape_draw_picture(image.data(), image.size());
  if (!shape_picture_png(out_name.c_str())) {
    std::fprintf(stderr, TXT_WRITE_FAILURE, shown_name(out_name).c_str());
    std::fputc('\n', stderr);
    return EXIT_TROUBLE;
  }
  return EXIT_DRAWN;
}
