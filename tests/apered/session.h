// Test helper: a scripted shapewright session in a temporary folder, run
// headless as a user's script would run it, with its snapshots and files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

struct session_result {
  program_run run;
  std::vector<std::string> screens;  // SCRN0001.TXT, SCRN0002.TXT, ...
};

// Compiles `script` to S.KEY in `dir` and runs shapewright -P!S.KEY `args`.
// With `file_size_limit` >= 0 no file the program writes may grow beyond
// that many bytes (a write past it fails as on a full disk).
session_result run_session(const temp_dir& dir, const std::string& script, const std::string& args = "",
                           long file_size_limit = -1);

// The script that leaves the Files menu and quits, answering the save
// question (when it comes) with No.
extern const char* const QUIT_FROM_FILES;

struct rgb_image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};
// Reads a PNG (empty image when it cannot).
rgb_image read_png(const std::string& path);
// The part of `image` from (left, top), `width` x `height`.
rgb_image crop(const rgb_image& image, int left, int top, int width, int height);
