// Test helper for layer rendering: a clean data model and a headless page per
// test, aperture lists and racks built in the test, records stored in layers,
// a world window in millimetres, and a scripted screen (status texts, keys,
// Ctrl Break polls) for the redraw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/round.h"
#include "data/aperture_records.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"

inline int32_t mm(double v) { return round_to_long(v * 1000000.0); }

aperture_entry entry_of(int type, double x_mm, double y_mm = 0);

// `h` carried on over every pixel of the graphics page (FNV-style): the
// checksum the recorded page checksums were taken with.
uint64_t page_checksum(uint64_t h);

// What the scripted screen saw and does.
struct viewer_screen_script {
  std::vector<std::string> statuses;
  std::vector<int> keys;             // answers of wait_key, in order (then Esc)
  std::vector<int> listed_sets;      // list_apertures calls
  long polls = 0;                    // break_pending calls
  long break_at_poll = -1;           // this poll (1-based) and every later one report a break
  std::function<void(long)> on_poll; // runs at every poll with its number
  int overlays_shown = 0;
  int cursor_hidden = 0;
  int panels_forgotten = 0;
};
extern viewer_screen_script viewer_script;

class ViewerTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A page of `type` whose whole area is the drawing area, showing the world
  // window (x1, y1)-(x2, y2) mm. The default: VGA, 10 to 74 by 10 to 58 mm
  // (10 pixels per millimetre).
  void page(int type = 4, double x1 = 10, double y1 = 10, double x2 = 74, double y2 = 58);
  void window_mm(double x1, double y1, double x2, double y2);

  uint8_t* list(int set, const std::vector<aperture_entry>& entries);
  uint8_t* rack(const std::vector<double>& diameters_mm);
  // A layer attached to `set`, shown, in `colour`.
  void layer(int index, int set, int colour = 15);

  void pad(int layer, double x, double y, int position, int flags = 0);
  void trace(int layer, double x1, double y1, double x2, double y2, int position, int flags = 0);
  void arc(int layer, double cx, double cy, double sx, double sy, double ex, double ey, int position,
           bool clockwise, int flags = 0);

  // Installs the scripted screen.
  void scripted_screen();

  // Pixels of colour `c` on the page.
  long pixels_of(int c) const;

  temp_dir tmp_;
  message_capture messages_;
  std::vector<std::vector<uint8_t>> images_;
};
