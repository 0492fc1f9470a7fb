// Tests of the test card on every display type, and in a window at each display's shape.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/graphics_device.h"
#include "platform/font.h"
#include "platform/presenter.h"
#include "platform/sdl_window.h"
#include "platform/video.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/gfx/test_card.h"
#include "tests/support/oracle.h"
#include "tests/support/oracle.h"
#include "tests/support/xvfb.h"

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

// How tall a page pixel looks on the monitor of each display type.
double monitor_aspect(int type) {
  return type == DISPLAY_HERCULES ? 0.69513 : type == DISPLAY_CGA ? 0.4494 : type == DISPLAY_EGA ? 0.7865 : 1.0;
}

int shown_rows(int height, double aspect) { return static_cast<int>(std::lround(height / aspect)); }

// The card in the SDL window of a private X server, for every display type.
class TestCardWindow : public GfxTest {
 protected:
  // Room for the largest page (1024 x 768) at twice its size.
  static void SetUpTestSuite() { have_display = !xvfb_start(2304, 1728).empty(); }
  static void TearDownTestSuite() { xvfb_stop(); }
  void SetUp() override {
    GfxTest::SetUp();
    TARN_NEED_ORACLE(have_display, "an X server (Xvfb could not be started and DISPLAY is not set)");
    ASSERT_EQ(window_presenter_start("test card"), PRESENTER_WINDOW);
  }
  void TearDown() override {
    presenter_stop();
    GfxTest::TearDown();
  }

  // The card of `type`, read back from the window, against the page: the
  // picture is `scale` window pixels per page column and scale x the shown
  // rows, centred in the window, black around it.
  void expect_card_shown(int type, int scale) {
    SCOPED_TRACE(type);
    const int pw = screen_state.screen_width, ph = screen_state.screen_height;
    const double aspect = monitor_aspect(type);
    window_picture window;
    ASSERT_TRUE(window_read(&window));
    const int w = pw * scale;
    const int h = shown_rows(ph, aspect) * scale;
    const int x0 = (window.width - w) / 2, y0 = (window.height - h) / 2;
    EXPECT_EQ(window.page_x, x0);
    EXPECT_EQ(window.page_y, y0);
    EXPECT_EQ(window.page_width, w);
    EXPECT_EQ(window.page_height, h);
    ASSERT_LE(w, window.width);
    ASSERT_LE(h, window.height);
    // The picture as seen (the card's frame is never black): the page's shape
    // through its pixel aspect, to the rounding of one shown row.
    int left = window.width, right = -1, top = window.height, bottom = -1;
    for (int sy = 0; sy < window.height; ++sy)
      for (int sx = 0; sx < window.width; ++sx) {
        const uint8_t* p = window.at(sx, sy);
        if (p[0] + p[1] + p[2] == 0) continue;
        left = std::min(left, sx), right = std::max(right, sx);
        top = std::min(top, sy), bottom = std::max(bottom, sy);
      }
    const int seen_w = right - left + 1, seen_h = bottom - top + 1;
    EXPECT_EQ(left, x0);
    EXPECT_EQ(top, y0);
    EXPECT_EQ(seen_w, w);
    EXPECT_EQ(seen_h, h);
    EXPECT_EQ(seen_w % pw, 0) << "not a whole scale";
    EXPECT_NEAR(static_cast<double>(seen_h) / seen_w, (static_cast<double>(ph) / pw) / aspect, 0.5 * scale / seen_w);

    uint8_t palette[16][3];
    const bool two = type <= DISPLAY_CGA;
    for (int v = 0; v < 16; ++v) video_palette_get(two ? (v ? 15 : 0) : v, &palette[v][0], &palette[v][1], &palette[v][2]);
    const uint8_t* page = video_page().pixels;
    auto page_color = [&](int x, int row) { return palette[page[static_cast<size_t>(row) * pw + x] & 15]; };
    int wrong = 0;
    auto check = [&](int sx, int sy, const uint8_t* expect, const uint8_t* also) {
      const uint8_t* got = window.at(sx, sy);
      const bool same = std::equal(got, got + 3, expect) || (also && std::equal(got, got + 3, also));
      if (!same && ++wrong <= 5) ADD_FAILURE() << "window pixel " << sx << "," << sy;
    };
    // Every window row shows the page row under its middle; a row that a
    // page-row boundary crosses may show either. Columns are whole copies.
    for (int sy = y0; sy < y0 + h; ++sy) {
      const double middle = (sy - y0 + 0.5) * ph / h;
      const int row = static_cast<int>(middle);
      const double half = 0.5 * ph / h;
      int other = -1;
      if (middle - row < half && row > 0) other = row - 1;
      if (row + 1 - middle < half && row + 1 < ph) other = row + 1;
      for (int sx = x0; sx < x0 + w; ++sx) {
        const int x = (sx - x0) / scale;
        check(sx, sy, page_color(x, row), other >= 0 ? page_color(x, other) : nullptr);
      }
    }
    // The window row under the middle of each page row shows that row only.
    for (int row = 0; row < ph; ++row) {
      const int sy = y0 + static_cast<int>((row + 0.5) * h / ph);
      for (int x = 0; x < pw; ++x) check(x0 + x * scale + scale / 2, sy, page_color(x, row), nullptr);
    }
    // The letterbox.
    const uint8_t black[3] = {0, 0, 0};
    for (int sy = 0; sy < window.height; ++sy)
      for (int sx = 0; sx < window.width; ++sx)
        if (sx < x0 || sx >= x0 + w || sy < y0 || sy >= y0 + h) check(sx, sy, black, nullptr);
    EXPECT_EQ(wrong, 0);
  }

  static inline bool have_display = false;
  scoped_env headless{"TARN_HEADLESS", nullptr};
  scoped_env scale_setting{"TARN_SCALE", "2"};
};

TEST_F(TestCardWindow, TheWindowTakesEachDisplaysShapeAtTwiceItsSize) {
  for (int type = DISPLAY_HERCULES; type < DISPLAY_TYPE_COUNT; ++type) {
    enter(type);
    test_card_draw(true);
    const int w = screen_state.screen_width * 2;
    const int h = shown_rows(screen_state.screen_height, monitor_aspect(type)) * 2;
    EXPECT_TRUE(window_wait_for_size(w, h)) << "type " << type << ": the window did not become " << w << "x" << h;
    expect_card_shown(type, 2);
  }
}

TEST_F(TestCardWindow, AWindowTheUserSizedShowsEachCardAtTheLargestWholeScale) {
  sdl_window_set_size(2000, 1600);
  ASSERT_TRUE(window_wait_for_size(2000, 1600)) << "the X server did not resize the window";
  // Hercules 720 x 501 and the 800 x 600 pages twice, the 640-wide ones
  // three times, 1024 x 768 once.
  const int scales[DISPLAY_TYPE_COUNT] = {0, 2, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2};
  for (int type = DISPLAY_HERCULES; type < DISPLAY_TYPE_COUNT; ++type) {
    enter(type);
    test_card_draw(true);
    expect_card_shown(type, scales[type]);
  }
}

}  // namespace
