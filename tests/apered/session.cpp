// Test helper: a scripted shapewright session in a temporary folder, run
// headless as a user's script would run it, with its snapshots and files.
#include "tests/apered/session.h"

#include <png.h>
#include <sys/resource.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ui/keyfile_codec.h"

const char* const QUIT_FROM_FILES = "Esc Esc \"Y\" \"N\"\n";

namespace {

// Runs `program` with files limited to `limit` bytes: the limit and an
// ignored SIGXFSZ are inherited by the shell and the program, so a write
// past the limit fails with EFBIG instead of ending the program.
program_run run_limited(const std::string& dir, const std::string& program, const std::string& args, long limit) {
  if (limit < 0) return run_program(dir, program, args);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit lowered = old;
  lowered.rlim_cur = static_cast<rlim_t>(limit);
  if (old.rlim_max != RLIM_INFINITY && lowered.rlim_cur > old.rlim_max) lowered.rlim_cur = old.rlim_max;
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &lowered);
  program_run run = run_program(dir, program, args);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  return run;
}

}  // namespace

session_result run_session(const temp_dir& dir, const std::string& script, const std::string& args,
                           long file_size_limit) {
  std::vector<uint8_t> bytes;
  int line = 0;
  std::string error;
  session_result r;
  if (!keyfile_compile(script, &bytes, &line, &error)) {
    r.run = {-1, "", "script line " + std::to_string(line) + ": " + error};
    return r;
  }
  dir.write("S.KEY", std::string(bytes.begin(), bytes.end()));
  r.run = run_limited(dir.path(), "shapewright", "-P!S.KEY " + args, file_size_limit);
  for (int i = 1;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "SCRN%04d.TXT", i);
    if (!std::filesystem::exists(dir.file(name))) break;
    r.screens.push_back(dir.read(name));
  }
  return r;
}

rgb_image read_png(const std::string& path) {
  rgb_image out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return rgb_image{};
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

rgb_image crop(const rgb_image& image, int left, int top, int width, int height) {
  rgb_image out;
  if (left < 0 || top < 0 || left + width > image.width || top + height > image.height) return out;
  out.width = width;
  out.height = height;
  for (int y = 0; y < height; ++y) {
    const auto* row = &image.rgb[(static_cast<size_t>(top + y) * image.width + left) * 3];
    out.rgb.insert(out.rgb.end(), row, row + static_cast<size_t>(width) * 3);
  }
  return out;
}
