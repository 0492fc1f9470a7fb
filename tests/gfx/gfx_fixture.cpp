// The graphics device fixture: a clean display state, video page and block store per test, and page
// dumps.
#include "tests/gfx/gfx_fixture.h"

#include <random>

#include "platform/video.h"
#include "core/block_store.h"
#include "core/messages.h"
#include "tests/support/test_services.h"

// The reset comes first, so that the test services, the message capture and the block store are
// set up on a clean state.
void GfxTest::SetUp() {
  reset_all();
  install_test_services();
  messages_.attach();
  block_store_init();
}

void GfxTest::TearDown() { reset_all(); }

// Geometry must be computed before graphics is entered: if it changes afterwards, it no longer
// fits the page and drawing does nothing.
void GfxTest::enter(int type) {
  display_force_type(type);
  display_compute_geometry();
  graphics_enter();
}

// Pixel (x, y) is at index y * screen_width + x; on a 720-wide page (4, 7) is at 5044.
std::vector<uint8_t> GfxTest::page() const {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < screen_state.screen_height; ++y)
    for (int x = 0; x < screen_state.screen_width; ++x) pixels.push_back(static_cast<uint8_t>(gfx_get_pixel(x, y)));
  return pixels;
}

// Writes straight to the page memory, past clip and colour, with values 0 and 1 on Hercules and
// CGA and 0 to 15 elsewhere. The generator's sequence is fixed by the C++ standard, so a seed
// gives the same page everywhere.
void GfxTest::scribble(unsigned seed) {
  std::mt19937 random(seed);
  const int colors = screen_state.display_type <= DISPLAY_CGA ? 2 : 16;
  video_graphics_page& p = video_page();
  for (int i = 0; i < p.width * p.height; ++i) p.pixels[i] = static_cast<uint8_t>(random() % colors);
}

// Compares only up to the shorter dump, so both should come from the same display type.
int GfxTest::changed_since(const std::vector<uint8_t>& before) const {
  const std::vector<uint8_t> now = page();
  int n = 0;
  for (size_t i = 0; i < now.size() && i < before.size(); ++i) n += now[i] != before[i];
  return n;
}
