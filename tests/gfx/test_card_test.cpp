#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/graphics_device.h"
#include "platform/font.h"
#include "platform/presenter.h"
#include "platform/video.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/gfx/test_card.h"

namespace {

using TestCard = GfxTest;

struct rgb_image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

rgb_image read_png(const std::string& path) {
  rgb_image out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return rgb_image{};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

// The colour the user sees for a page byte.
std::vector<uint8_t> shown(int value) {
  const bool two = screen_state.display_type <= DISPLAY_CGA;
  uint8_t r, g, b;
  video_palette_get(two ? (value ? 15 : 0) : value, &r, &g, &b);
  return {r, g, b};
}

std::vector<uint8_t> png_pixel(const rgb_image& img, int x, int y) {
  const size_t i = (static_cast<size_t>(img.height - 1 - y) * img.width + x) * 3;
  return {img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]};
}

TEST_F(TestCard, EveryDisplayTypeShowsTheCard) {
  for (int type = DISPLAY_HERCULES; type < DISPLAY_TYPE_COUNT; ++type) {
    SCOPED_TRACE(type);
    enter(type);
    test_card_draw(false);
    const auto plain = page();
    const test_card_layout layout = test_card_draw(true);
    ASSERT_EQ(page(), plain) << "the save / restore round trip changed the card";

    const std::string name = "card_type_" + std::to_string(type) + ".png";
    ASSERT_EQ(video_snapshot_png(name.c_str()), 1);
    const rgb_image img = read_png(name);
    const int w = screen_state.screen_width, h = screen_state.screen_height;
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    // The snapshot is the page, pixel for pixel.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(png_pixel(img, x, y), shown(gfx_get_pixel(x, y))) << x << "," << y;

    // Probes: border, swatches, title glyphs, the crosshair.
    EXPECT_EQ(gfx_get_pixel(3 * w / 8, 0), type <= 2 ? 1 : 15);
    EXPECT_EQ(gfx_get_pixel(w - 1, h / 2 + 1), type <= 2 ? 1 : 15);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(gfx_get_pixel(layout.swatch_x[i], layout.swatch_y), type <= 2 ? (i != 0) : i) << "swatch " << i;
    const uint8_t* font = screen_state.font;
    const int gh = screen_state.glyph_height, rep = screen_state.row_extra ? 2 : 1;
    const char* title = test_card_title();
    for (int c = 0; title[c]; ++c)
      for (int line = 0; line < gh; ++line)
        for (int bit = 0; bit < 8; ++bit) {
          const bool set = font[static_cast<unsigned char>(title[c]) * gh + line] & (0x80 >> bit);
          const int y = layout.title_y + (gh - 1 - line) * rep;
          const int expect = type <= 2 ? !set : (set ? 15 : 1);  // 15 on 1: inverted
          ASSERT_EQ(gfx_get_pixel(8 * (c + 1) + bit, y), expect) << "title char " << c;
        }
    // The crosshair is a whole row and column of the area.
    const auto with_cross = page();
    gfx_xor_crosshair(layout.cross_x, layout.cross_y);
    EXPECT_EQ(changed_since(with_cross), w + h - 1);
  }
}

// Under a display server: shows each card in the window for a moment and
// leaves a picture of the window contents. Run by hand:
//   TARN_GFX_WINDOW=1 xvfb-run -a build/tests/gfx_tests --gtest_filter=TestCard.InTheWindow
TEST_F(TestCard, InTheWindow) {
  if (!std::getenv("TARN_GFX_WINDOW")) GTEST_SKIP() << "set TARN_GFX_WINDOW=1 under a display server";
  ASSERT_EQ(presenter_start("test card"), PRESENTER_WINDOW);
  for (int type = DISPLAY_HERCULES; type < DISPLAY_TYPE_COUNT; ++type) {
    enter(type);
    test_card_draw(true);
    for (int i = 0; i < 20; ++i) video_pump();
  }
  presenter_stop();
}

}  // namespace
