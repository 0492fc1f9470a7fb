// The rendering fixture: a clean data model and headless page per test, lists, racks and records
// built in the test.
#include "tests/viewer/viewer_fixture.h"

#include "core/block_store.h"
#include "core/messages.h"
#include "data/aperture_margin.h"
#include "data/aperture_sets.h"
#include "data/custom_aperture.h"
#include "data/far_table.h"
#include "data/heap.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "platform/video.h"
#include "tests/gfx/world_test_page.h"
#include "tests/support/set_images.h"
#include "viewer/draw_settings.h"
#include "viewer/render_layers.h"
#include "tests/support/test_services.h"

// Builds small boards for rendering tests and records what a redraw asks of the screen. A test
// installs a list or rack in a set slot, points a layer at that slot, then stores pads, traces and
// arcs by position in it, with lengths given in millimetres. Once scripted_screen is called, the
// redraw's callbacks log into this one object and take keys and breaks from it. SetUp clears it
// for each test; a test that redraws twice can assign a fresh one to restart the counts.
viewer_screen_script viewer_script;

namespace {

// The custom images a list in a slot holds (the list's own bytes belong
// to the test).
void free_custom_images(int set) {
  // An empty slot is skipped, so TearDown can run this over every list slot.
  uint8_t* image = aperture_set(set);
  if (!image) return;
  for (int p = 0; p < set_count(image); ++p) free_custom_image(aperture_entry_at(image, p));
}

}  // namespace

// The caller passes the starting value, so the result for one page can be fed in for the next to
// sum up a series. Multiplying after each pixel makes the order of pixels count; overflow simply
// wraps.
uint64_t page_checksum(uint64_t h) {
  const video_graphics_page& p = video_page();
  const size_t n = static_cast<size_t>(p.width) * p.height;
  for (size_t i = 0; i < n; ++i) {
    h ^= p.pixels[i];
    h *= 0x100000001B3ull;
  }
  return h;
}

aperture_entry entry_of(int type, double x_mm, double y_mm) {
  aperture_entry e;
  e.type_byte = static_cast<uint8_t>(type);
  e.set_x(mm(x_mm));
  e.set_y(mm(y_mm));
  return e;
}

void ViewerTest::SetUp() {
  reset_all();
  install_test_services();
  messages_.attach();
  viewer_script = viewer_screen_script{};
  page();
}

void ViewerTest::TearDown() {
  for (int l = 0; l < LAYER_COUNT; ++l) release_layer_storage(l);
  // Needs the slots still filled, as the images are reached through the installed lists; after the
  // reset below they could not be found.
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set) free_custom_images(set);
  // The list images are the test's own: forgotten before the reset frees
  // the data model's.
  aperture_sets_reset();
  reset_all();
}

void ViewerTest::page(int type, double x1, double y1, double x2, double y2) {
  page_setup(type, 100, 100);
  area_set(screen_state.screen_width, screen_state.screen_height);
  full_screen_pop();
  window_mm(x1, y1, x2, y2);
}

void ViewerTest::window_mm(double x1, double y1, double x2, double y2) {
  world_window_set(mm(x1), mm(y1), mm(x2), mm(y2), draw_settings.inverted_y);
}

uint8_t* ViewerTest::list(int set, const std::vector<aperture_entry>& entries) {
  // Must come before the install, which overwrites the slot through which the old entries are
  // reached.
  free_custom_images(set);  // of a list this one replaces
  images_.push_back(list_image(entries));
  aperture_set_install(set, images_.back().data());
  return images_.back().data();
}

uint8_t* ViewerTest::rack(const std::vector<double>& diameters_mm) {
  std::vector<int32_t> diameters;
  for (double d : diameters_mm) diameters.push_back(mm(d));
  images_.push_back(rack_image(diameters));
  aperture_set_install(RACK_SET, images_.back().data());
  return images_.back().data();
}

void ViewerTest::layer(int index, int set, int colour) {
  layer_record& l = layer_table[index];
  l.aperture_set = static_cast<int8_t>(set);
  l.colour = static_cast<int8_t>(colour);
  // Only adds the shown flag and leaves the others as they were; a test hides a layer by clearing
  // it afterwards.
  l.flags |= LAYER_SHOWN;
}

// A pad has one point, so the second is passed as zero. A failed ASSERT leaves only this helper,
// and the calling test runs on.
void ViewerTest::pad(int layer, double x, double y, int position, int flags) {
  ASSERT_NE(store_record(layer, mm(x), mm(y), 0, 0, position, KIND_PADS, flags, 1), nullptr);
}

void ViewerTest::trace(int layer, double x1, double y1, double x2, double y2, int position,
                       int flags) {
  ASSERT_NE(store_record(layer, mm(x1), mm(y1), mm(x2), mm(y2), position, KIND_TRACES, flags, 1),
            nullptr);
}

// Points go centre, start, end: 40, 30, 55, 30, 40, 45 is a quarter circle of radius 15 mm about
// (40, 30) when counter-clockwise, and the other three quarters when clockwise.
void ViewerTest::arc(int layer, double cx, double cy, double sx, double sy, double ex, double ey,
                     int position, bool clockwise, int flags) {
  ASSERT_NE(store_arc(layer, mm(cx), mm(cy), mm(sx), mm(sy), mm(ex), mm(ey), position, clockwise,
                      flags, 1),
            nullptr);
}

void ViewerTest::scripted_screen() {
  redraw_screen s{};
  s.status = [](const char* text) { viewer_script.statuses.emplace_back(text); };
  s.wait_key = []() {
    // With no keys left it answers 27 at once, so a redraw that waits more often than scripted
    // does not hang.
    if (viewer_script.keys.empty()) return 27;
    int k = viewer_script.keys.front();
    viewer_script.keys.erase(viewer_script.keys.begin());
    return k;
  };
  s.list_apertures = [](int set) { viewer_script.listed_sets.push_back(set); };
  s.break_pending = []() {
    // Counted before on_poll runs, so the hook sees 1 on the first poll and can still change
    // break_at_poll for that same poll.
    ++viewer_script.polls;
    if (viewer_script.on_poll) viewer_script.on_poll(viewer_script.polls);
    // The break stays pending once reached: with break_at_poll 23, polls 1 to 22 give 0 and 23
    // onwards give 1. Zero means no break.
    return (viewer_script.break_at_poll > 0 && viewer_script.polls >= viewer_script.break_at_poll)
               ? 1
               : 0;
  };
  s.panels_forget = []() { ++viewer_script.panels_forgotten; };
  s.cursor_hide = []() { ++viewer_script.cursor_hidden; };
  s.overlays_show = []() { ++viewer_script.overlays_shown; };
  redraw_screen_set_hook(&s);
}

// Counts over the whole page, including any part outside the drawing area.
long ViewerTest::pixels_of(int c) const {
  const video_graphics_page& p = video_page();
  long n = 0;
  for (long i = 0; i < static_cast<long>(p.width) * p.height; ++i) n += p.pixels[i] == c;
  return n;
}
