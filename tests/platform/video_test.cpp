// The video pages, their rendering and the snapshots.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/video.h"
#include "platform/video_render.h"
#include "tests/support/temp_dir.h"

namespace {

// The rgb bytes are rows from top to bottom, three bytes a pixel with no padding. The aspect stays
// 1.0 when the file does not give its pixel density.
struct png_image_data {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  double aspect = 1.0;
};

// Reads back an RGB PNG with libpng; an independent path from the writer's.
bool read_png(const std::string& path, png_image_data& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // With no error functions given, libpng reports an error by jumping to the setjmp point below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Errors in the calls below come back here with a nonzero value, so this one place releases the
  // structures and the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  // Anything but 8-bit RGB takes the same way out, because the buffer below is laid out for
  // exactly three bytes a pixel.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8)
    longjmp(png_jmpbuf(png), 1);
  png_uint_32 xr, yr;
  int unit;
  // The densities are pixels per unit, so a pixel's width over its height is yr / xr: 7865 down
  // and 10000 across give 0.7865.
  if (png_get_pHYs(png, info, &xr, &yr, &unit)) out.aspect = static_cast<double>(yr) / xr;
  // Sized before the row pointers are taken, because resizing may move the bytes they point to.
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  std::vector<png_bytep> rows(out.height);
  for (int y = 0; y < out.height; ++y) rows[y] = &out.rgb[static_cast<size_t>(y) * out.width * 3];
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

// Pixel x, y starts at byte (y * width + x) * 3. Nothing is checked against the size, so callers
// check the image's width and height first or stay well inside it.
std::vector<uint8_t> pixel(const png_image_data& img, int x, int y) {
  const uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// Mode, pages, palette and cursor are shared by the whole program, so each test starts and ends
// with a reset.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { video_reset(); }
  void TearDown() override { video_reset(); }
  temp_dir dir;
};

TEST_F(VideoTest, GraphicsSnapshotPixelsMatchWhatWasDrawn) {
  video_set_graphics(640, 350, 16, 0.7865);
  video_graphics_page& page = video_page();
  ASSERT_NE(page.pixels, nullptr);
  EXPECT_EQ(page.pixels[0], 0);
  // Colour c at (c * 10, c) for every colour, and the top row of column 639.
  for (int c = 0; c < 16; ++c) page.pixels[c * 640 + c * 10] = static_cast<uint8_t>(c);
  // The last pixel of the top row: a wrong row length would move it into another row or column.
  page.pixels[639] = 14;
  video_touch();
  ASSERT_EQ(video_snapshot_png(dir.file("g.png").c_str()), 1);
  png_image_data img;
  ASSERT_TRUE(read_png(dir.file("g.png"), img));
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 350);
  // The file stores the ratio as two whole numbers, hence the tolerance.
  EXPECT_NEAR(img.aspect, 0.7865, 1e-3);
  // The sixteen default colours in palette order. Colour 6 is brown, with green at 85, and not the
  // dark yellow that the pattern of the others would give.
  const std::vector<std::vector<uint8_t>> ega = {
      {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
      {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
      {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
      {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
  for (int c = 0; c < 16; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(pixel(img, c * 10, c), ega[c]);
  }
  EXPECT_EQ(pixel(img, 639, 0), ega[14]);
  EXPECT_EQ(pixel(img, 1, 0), ega[0]);
}

TEST_F(VideoTest, TwoColourPageShowsAnySetPixelWhite) {
  video_set_graphics(720, 348, 2, 0.69513);
  video_page().pixels[5] = 1;
  ASSERT_EQ(video_snapshot_png(dir.file("h.png").c_str()), 1);
  png_image_data img;
  ASSERT_TRUE(read_png(dir.file("h.png"), img));
  EXPECT_EQ(img.width, 720);
  // The value 1 shows white and not the blue that it means on a 16-colour page.
  EXPECT_EQ(pixel(img, 5, 0), (std::vector<uint8_t>{255, 255, 255}));
  EXPECT_EQ(pixel(img, 6, 0), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(VideoTest, PaletteChangeReachesTheSnapshot) {
  video_set_graphics(640, 480, 16, 1.0);
  video_page().pixels[0] = 3;
  // Changed after the pixel was set. The page holds colour numbers, so the new colour must show in
  // what was already drawn.
  video_palette_set(3, 1, 2, 3);
  ASSERT_EQ(video_snapshot_png(dir.file("p.png").c_str()), 1);
  png_image_data img;
  ASSERT_TRUE(read_png(dir.file("p.png"), img));
  EXPECT_EQ(pixel(img, 0, 0), (std::vector<uint8_t>{1, 2, 3}));
  video_palette_reset();
  uint8_t r, g, b;
  video_palette_get(3, &r, &g, &b);
  // After the reset entry 3 is the default cyan again, 0, 170, 170.
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 0xAA);
  EXPECT_EQ(b, 0xAA);
}

TEST_F(VideoTest, TextSnapshotDrawsTheGlyphsInTheirAttributes) {
  video_set_text(25);
  // A visible cursor could draw over pixels that are compared below.
  video_cursor_shape(0x20, 0);  // hidden
  video_text_cell* cells = video_text_page();
  // The low four bits of the attribute are the foreground and the next ones the background: 0x1E
  // is 14 on 1, 0x4F is 15 on 4.
  cells[0] = {'A', 0x1E};           // yellow on blue
  cells[80 * 24 + 79] = {0xDB, 0x4F};  // full block, white on red
  ASSERT_EQ(video_snapshot_png(dir.file("t.png").c_str()), 1);
  png_image_data img;
  ASSERT_TRUE(read_png(dir.file("t.png"), img));
  // 80 columns of 8 pixels and 25 rows of 16 lines.
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 400);
  // The font holds 16 bytes a character, one for each line, so the glyph of A (65) starts at byte
  // 1040.
  const uint8_t* glyph = font_cp437(16) + 'A' * 16;
  for (int line = 0; line < 16; ++line)
    for (int x = 0; x < 8; ++x) {
      // The highest bit is the leftmost pixel.
      bool on = glyph[line] & (0x80 >> x);
      ASSERT_EQ(pixel(img, x, line), (on ? std::vector<uint8_t>{255, 255, 85}
                                         : std::vector<uint8_t>{0, 0, 170}))
          << x << "," << line;
    }
  // The bottom right pixel of the full block in the last cell; 0xDB fills its cell, so only the
  // white foreground shows.
  EXPECT_EQ(pixel(img, 639, 399), (std::vector<uint8_t>{255, 255, 255}));
  EXPECT_EQ(pixel(img, 100, 100), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(VideoTest, TextCursorIsDrawnInItsCell) {
  video_set_text(25);
  video_cursor_shape(6, 7);  // underline of an 8-line cell: lines 12-15 of 16
  // Row first, then column: the cell starts at x = 3 * 8 = 24 and y = 2 * 16 = 32.
  video_cursor_set(2, 3);
  ASSERT_EQ(video_snapshot_png(dir.file("c.png").c_str()), 1);
  png_image_data img;
  ASSERT_TRUE(read_png(dir.file("c.png"), img));
  const std::vector<uint8_t> grey = {170, 170, 170}, black = {0, 0, 0};
  // The line just above the cursor. The next checks take its first line, its last line at the
  // right edge of the cell, and the cell beside it.
  EXPECT_EQ(pixel(img, 3 * 8, 2 * 16 + 11), black);
  EXPECT_EQ(pixel(img, 3 * 8, 2 * 16 + 12), grey);
  EXPECT_EQ(pixel(img, 3 * 8 + 7, 2 * 16 + 15), grey);
  EXPECT_EQ(pixel(img, 4 * 8, 2 * 16 + 15), black);
}

TEST_F(VideoTest, TextSnapshotIsUtf8WithTrailingBlanks) {
  video_set_text(43);
  EXPECT_EQ(video_text_rows(), 43);
  // 43 rows use the 8-line font, against 16 lines for the 25 rows above.
  EXPECT_EQ(video_text_glyph_height_get(), 8);
  video_text_cell* cells = video_text_page();
  const char* hello = "Hello";
  // Only the character is set; the attribute stays as the mode set left it.
  for (int i = 0; hello[i]; ++i) cells[i].ch = static_cast<uint8_t>(hello[i]);
  cells[80] = {0xC9, 7};  // box corner
  cells[81] = {0x01, 7};  // smiley
  cells[82] = {0x00, 7};  // shows blank
  cells[83] = {0xE1, 7};  // sharp s
  ASSERT_EQ(video_snapshot_text(dir.file("t.txt").c_str()), 1);
  std::string text = dir.read("t.txt");
  std::string first = "Hello" + std::string(75, ' ') + "\n";
  // Four characters and 76 blanks make the 80 columns, but in bytes the row is longer: the box
  // corner and the smiley take three bytes each and the sharp s two. The comparison therefore cuts
  // the text by string sizes, not by columns.
  std::string second = "\u2554\u263A \u00DF" + std::string(76, ' ') + "\n";
  ASSERT_GE(text.size(), first.size() + second.size());
  EXPECT_EQ(text.substr(0, first.size()), first);
  EXPECT_EQ(text.substr(first.size(), second.size()), second);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // The last row ends with a newline as well, so newlines and rows are equal in number.
  EXPECT_EQ(lines, 43u);
  EXPECT_EQ(text, video_text_utf8());
}

TEST_F(VideoTest, PrintScreenTakesTheNextFreeNumber) {
  char previous[4096];
  // Print screen writes into the working directory, so the test moves into its own folder and back
  // again before it looks at the files.
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  dir.write("scrn0001.png", "x");  // taken in another case
  video_set_graphics(640, 200, 2, 0.4494);
  // The lower-case scrn0001.png counts as number 1, so this call writes SCRN0002.PNG and the key
  // after it SCRN0003.PNG.
  EXPECT_EQ(video_print_screen(), 1);
  video_print_screen_key();
  EXPECT_EQ(chdir(previous), 0);
  png_image_data img;
  EXPECT_TRUE(read_png(dir.file("SCRN0002.PNG"), img));
  EXPECT_EQ(img.height, 200);
  EXPECT_TRUE(read_png(dir.file("SCRN0003.PNG"), img));
}

int handler_calls = 0;
video_print_screen_handler chained = nullptr;
void counting_handler() {
  ++handler_calls;
  // Calls the handler that was there before, so the picture is still taken.
  if (chained) chained();
}

TEST_F(VideoTest, PrintScreenKeyRunsTheInstalledHandler) {
  handler_calls = 0;
  // The earlier handler must be stored before the key is pressed, or the new one would have
  // nothing to pass the call on to.
  chained = video_print_screen_set_hook(counting_handler);
  EXPECT_EQ(chained, video_print_screen_service);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  video_print_screen_key();
  EXPECT_EQ(chdir(previous), 0);
  EXPECT_EQ(handler_calls, 1);
  // The counting handler writes no file itself, so this one shows that the chained call ran. A PNG
  // starts with the byte 0x89, followed by the letters PNG.
  EXPECT_EQ(dir.read("SCRN0001.PNG").substr(1, 3), "PNG");
  EXPECT_EQ(video_print_screen_set_hook(nullptr), counting_handler);
}

}  // namespace

namespace {

TEST(Fonts, EveryCodeHasAGlyphOfEachHeight) {
  for (int height : {8, 14, 16}) {
    SCOPED_TRACE(height);
    EXPECT_EQ(font_cp437_height(height), height);
    const uint8_t* font = font_cp437(height);
    for (int code = 0; code < 256; ++code) {
      int ink = 0;
      // All lines are merged with OR, so ink is 0 only if no line has a pixel set.
      for (int line = 0; line < height; ++line) ink |= font[code * height + line];
      // Only these three codes may be empty: 0, the space and 0xFF. The check works both ways, so
      // a pixel in one of them fails too.
      const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
      EXPECT_EQ(ink == 0, blank) << "code " << code;
    }
    for (int line = 0; line < height; ++line) EXPECT_EQ(font[0xDB * height + line], 0xFF);  // full block
  }
  // A height without a font of its own gets the next smaller one, 12 giving 8 and 20 giving 16.
  // The pointers are compared, so it must be the very same table.
  EXPECT_EQ(font_cp437(12), font_cp437(8));
  EXPECT_EQ(font_cp437(20), font_cp437(16));
}

TEST(Fonts, GraphicsModeSetClearsTheTextPage) {
  video_set_text(25);
  video_text_page()[0].ch = 'X';
  video_set_graphics(640, 480, 16, 1.0);
  // Read in graphics mode, where the text page can still be read but the X must have become a
  // blank.
  EXPECT_EQ(video_text_utf8().substr(0, 1), " ");
  // This test has no fixture to reset the video state, so it does so itself.
  video_reset();
}

}  // namespace
