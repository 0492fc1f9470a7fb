// Test helper for tests of the window presenter: a private X server (Xvfb)
// for the test program, environment variables put back after a test, and
// the window's contents read back with where the page sits in them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts an Xvfb with a screen of width x height on a free display number
// of this test program's own (the server says through -displayfd when it
// is ready, so no waiting on a clock) and points DISPLAY at it. Without Xvfb, a DISPLAY already set is
// used. Returns the display in use, "" when there is no X server to be had.
std::string xvfb_start(int screen_width, int screen_height);
// Ends the Xvfb xvfb_start launched, if any, and puts DISPLAY back.
void xvfb_stop();

// Sets or clears an environment variable for the life of the object.
class scoped_env {
 public:
  explicit scoped_env(const char* name);
  scoped_env(const char* name, const char* value);  // null value: unset
  ~scoped_env();
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string value_;
};

// presenter_start() for a test; under the leak checker, what SDL allocates
// for itself while it starts is not counted as leaked.
int window_presenter_start(const char* title);

// What the window shows: its drawable (RGB, top row first) and the rectangle
// the presenter draws the page into, in window pixels.
struct window_picture {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  int page_x = 0, page_y = 0, page_width = 0, page_height = 0;
  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
// Redraws the window and reads it back; false when there is no window or
// the renderer cannot read.
bool window_read(window_picture* picture);

// Handles window events until the presenter has shown a frame drawn for a
// drawable of width x height; false when that has not come within a few
// seconds (an X server that does not answer).
bool window_wait_for_size(int width, int height);
