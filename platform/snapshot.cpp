// Snapshots of the screen: PNG through libpng, the text page as UTF-8, and
// the Print Screen service that numbers its files SCRN0001.PNG, SCRN0002.PNG...
#include <dirent.h>
#include <png.h>
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/video.h"
#include "platform/video_render.h"

namespace {

// The pixel aspect goes into the pHYs chunk so that viewers can show the
// CGA, EGA and Hercules pages in their true shape.
bool write_png(const char* path, const std::vector<uint8_t>& rgb, int width, int height, double aspect) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // info is also null when png could not be created, so this one test covers both failures.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return false;
  }
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y)
    rows[y] = const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * width * 3]);
  // libpng reports an error by jumping back here. rows is built before this point, so the return
  // below still frees it, and the partly written file is removed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(path);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The chunk holds pixels per unit across and down. An aspect of 0.5 gives 10000 and 5000, pixels
  // twice as tall as wide; square pixels need no chunk.
  if (aspect != 1.0 && aspect > 0)
    png_set_pHYs(png, info, 10000, static_cast<png_uint_32>(std::lround(10000 * aspect)),
                 PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only at the close, so a failed close counts as a failed
  // write.
  return std::fclose(f) == 0;
}

}  // namespace

int video_snapshot_png(const char* path) {
  if (!path || !*path) return 0;
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  // The fixed cursor phase keeps the picture independent of the moment in the blink.
  video_render_rgb(rgb, &width, &height, true);
  return write_png(path, rgb, width, height, video_shown_aspect()) ? 1 : 0;
}

// Rows keep their full width here, trailing blanks included, unlike in video_screen_text_utf8().
std::string video_text_utf8() {
  std::string out;
  const video_text_cell* cells = video_text_page();
  const int columns = video_text_columns();
  for (int r = 0; r < video_text_rows(); ++r) {
    for (int c = 0; c < columns; ++c) utf8_append(out, cp437_to_unicode(cells[r * columns + c].ch));
    out += '\n';
  }
  return out;
}

int video_snapshot_text(const char* path) {
  if (!path || !*path) return 0;
  FILE* f = std::fopen(path, "wb");
  if (!f) return 0;
  std::string text = video_text_utf8();
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose() stands first so that the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}


namespace {

// One line of cells: trailing blanks (and empty cells) dropped.
void append_line(std::string& out, const uint8_t* codes, int count, int stride) {
  // stride is the distance in bytes between character codes. Four cells "AB" and two blanks leave
  // end at 2; a blank row becomes a bare newline.
  int end = count;
  while (end > 0 && (codes[(end - 1) * stride] == ' ' || codes[(end - 1) * stride] == 0)) --end;
  for (int c = 0; c < end; ++c) utf8_append(out, cp437_to_unicode(codes[c * stride]));
  out += '\n';
}

bool write_file(const char* path, const std::string& text) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string video_screen_text_utf8() {
  std::string out;
  if (video_mode() == VIDEO_GRAPHICS) {
    const uint8_t* grid = video_text_grid();
    const int columns = video_text_grid_columns();
    // Without a grid the loop does not run and the text is empty.
    for (int r = 0; grid && r < video_text_grid_rows(); ++r) append_line(out, grid + r * columns, columns, 1);
    return out;
  }
  const video_text_cell* cells = video_text_page();
  const int columns = video_text_columns();
  for (int r = 0; r < video_text_rows(); ++r)
    append_line(out, &cells[r * columns].ch, columns, static_cast<int>(sizeof(video_text_cell)));
  return out;
}

int video_snapshot_screen_text(const char* path) {
  if (!path || !*path) return 0;
  return write_file(path, video_screen_text_utf8()) ? 1 : 0;
}

int video_snapshot_pair(const char* base) {
  if (!base || !*base) return 0;
  const std::string png = std::string(base) + ".PNG", txt = std::string(base) + ".TXT";
  // Both files are attempted before either result is tested, so a failed PNG still leaves the
  // text.
  const int a = video_snapshot_png(png.c_str());
  const int b = video_snapshot_screen_text(txt.c_str());
  return a && b ? 1 : 0;
}

int video_next_print_screen_name(char* name, int size) {
  // Existing files count in any letter case, as the directory is shown to
  // DOS programs without case.
  std::vector<bool> taken(10000, false);
  // If the directory cannot be opened, no number counts as taken and the name is SCRN0001.PNG.
  if (DIR* dir = opendir(".")) {
    while (dirent* e = readdir(dir)) {
      const char* s = e->d_name;
      // The length test comes first: it guarantees that s + 8 and the four digit places lie inside
      // the name.
      if (std::strlen(s) != 12 || strncasecmp(s, "SCRN", 4) != 0 || strcasecmp(s + 8, ".PNG") != 0)
        continue;
      int n = 0;
      bool digits = true;
      for (int i = 4; i < 8; ++i) {
        digits = digits && std::isdigit(static_cast<unsigned char>(s[i]));
        // n is meaningless after a non-digit, so it is used as an index only when digits held
        // throughout; it is then at most 9999.
        n = n * 10 + (s[i] - '0');
      }
      if (digits) taken[n] = true;
    }
    closedir(dir);
  }
  // The lowest free number wins, so gaps are filled: with 0001 and 0003 present the result is
  // 0002. 0000 is never given out.
  for (int n = 1; n < 10000; ++n)
    if (!taken[n]) {
      std::snprintf(name, size, "SCRN%04d.PNG", n);
      return 1;
    }
  return 0;
}

int video_print_screen() {
  char name[16];
  if (!video_next_print_screen_name(name, sizeof name)) return 0;
  // Cuts at the dot, since video_snapshot_pair() adds both extensions itself.
  name[8] = '\0';  // "SCRNnnnn"
  return video_snapshot_pair(name);
}
