// Drawing a compiled aperture as the shape view shows it: the drawing area
// cleared, the axes through the origin in colour 8 and the records in
// colour 3 through the world window; the initial view of an aperture's box;
// and the drawn area as a PNG picture. The shape view and the batch render
// both draw through here, so their pictures are the same.
#include "apered/shape_draw.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "aper/cap_format.h"
#include "aper/cap_reader.h"
#include "apered/editor_screen.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"
#include "platform/dos_files.h"
#include "platform/video.h"
#include "platform/video_render.h"

namespace {

constexpr int32_t SHAPE_WORLD_LIMIT = 300000000;

void draw_axes() {
  color_set(SHAPE_AXES_COLOR, 0);
  const world_window_record& w = world_window;
  if (w.wx_min <= 0 && 0 <= w.wx_max) {
    const int x = world_to_screen_x(0);
    gfx_line(x, 0, x, screen_state.clip_height - 1);
  }
  if (w.wy_min <= 0 && 0 <= w.wy_max) {
    const int y = world_to_screen_y(0);
    gfx_line(0, y, screen_state.clip_width - 1, y);
  }
}

}  // namespace

void shape_view_units(double display_unit) {
  view_state.world_limit_min = -SHAPE_WORLD_LIMIT;
  view_state.world_limit_max = SHAPE_WORLD_LIMIT;
  view_set_display_unit(display_unit);
}

int shape_initial_view(const uint8_t* image) {
  const cap_header h = cap_header_decode(image);
  if (!view_initial(h.min_x, h.min_y, h.max_x, h.max_y)) return 0;
  view_apply();
  return 1;
}

void shape_draw_records(const uint8_t* image, size_t length) {
  color_set(SHAPE_COLOR, 0);
  int round_ends = 1;
  cap_walker walker;
  cap_walk_start(walker, image, length);
  cap_pen pen;
  cap_record r;
  while (cap_walk_next(walker, r) == 1) {
    switch (r.opcode) {
      case CAP_LINE:
        world_line(pen.x, pen.y, r.operand[0], r.operand[1], pen.width, 1, round_ends);
        break;
      case CAP_RECTANGLE:
        world_rect(pen.x, pen.y, r.operand[0], r.operand[1], 1);
        break;
      case CAP_DISC:
        world_ellipse(pen.x, pen.y, r.operand[0], r.operand[0], 1);
        break;
      case CAP_ARC_CW:
      case CAP_ARC_CCW: {
        const int64_t cx = r.operand[0], cy = r.operand[1];
        // The vectors from the centre; world_arc takes them in 32 bits, so a
        // far-off pair is held at the limits (only its direction counts for
        // the end, and such a start lies far outside every window).
        auto held = [](int64_t v) {
          return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < -INT32_MAX ? -INT32_MAX : v));
        };
        world_arc(r.operand[0], r.operand[1], held(pen.x - cx), held(pen.y - cy), held(r.operand[2] - cx),
                  held(r.operand[3] - cy), pen.width, r.opcode == CAP_ARC_CW, 1, round_ends);
        break;
      }
      case CAP_SQUARE_ENDS:
        round_ends = 0;
        break;
      case CAP_ROUND_ENDS:
        round_ends = 1;
        break;
      default:
        break;
    }
    cap_pen_apply(pen, r);
  }
}

void shape_draw_picture(const uint8_t* image, size_t length) {
  color_push();
  editor_area_clear();
  draw_axes();
  shape_draw_records(image, length);
  color_pop();
}

int shape_picture_png(const char* path) {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  video_render_rgb(rgb, &width, &height, false);
  const int w = screen_state.area_width, h = screen_state.area_height;
  if (video_mode() != VIDEO_GRAPHICS || w <= 0 || h <= 0 || w > width || h > height) return 0;
  // The area is the lower left of the page; the page is stored top row first.
  const int first_row = height - h;
  const std::string host = dos_host_path(path);
  std::FILE* f = host.empty() ? nullptr : std::fopen(host.c_str(), "wb");
  if (!f) return 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return 0;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    rows[static_cast<size_t>(y)] = &rgb[(static_cast<size_t>(first_row + y) * width) * 3];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(host.c_str());
    return 0;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) {
    std::remove(host.c_str());
    return 0;
  }
  return 1;
}
