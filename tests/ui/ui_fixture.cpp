// The screen toolkit fixture: a clean screen, keyboard, speaker, block store and toolkit per test.
#include "tests/ui/ui_fixture.h"

#include <fstream>
#include <sstream>

#include "core/block_store.h"
#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/speaker.h"
#include "tests/support/test_services.h"
#include "ui/key_reader.h"
#include "ui/ui_services.h"

namespace {

// Filled by when_waiting and emptied by starved, so an armed look serves one wait. SetUp clears
// both as well, because a look may hold references to locals of a test that has ended.
std::function<void()> waiting_look;
std::vector<int> waiting_keys;

void inject(int key) {
  // The sign picks the form: -59 goes in as character 0 with scan code 59, 'a' as the character
  // with the scan code looked up for it.
  if (key < 0)
    keyboard_inject(0, static_cast<uint8_t>(-key));
  else
    keyboard_inject(static_cast<uint8_t>(key), keyboard_scan_of_character(static_cast<uint8_t>(key)));
}

// The look may arm the next wait, or give input of its own (a Ctrl Break,
// a pushed key): the program then looks again.
int starved() {
  // Both are taken out before the look runs: cleared after it, they would wipe what the look
  // itself armed with when_waiting.
  auto look = std::move(waiting_look);
  auto keys = std::move(waiting_keys);
  // Moving from a std::function leaves its state unspecified, so it is emptied by hand.
  waiting_look = nullptr;
  waiting_keys.clear();
  if (look) look();
  for (int k : keys) inject(k);
  return look || !keys.empty() ? 1 : 0;
}

}  // namespace

void UiTest::SetUp() {
  reset_all();
  install_test_services();
  memory_set_limit(0);
  block_store_init();
  ui_install_services();
  ui_display_ready(1);
  waiting_look = nullptr;
  waiting_keys.clear();
  keyboard_starved_set_hook(starved);
  key_starved_handler_set(starved);
}

void UiTest::TearDown() { reset_all(); }

void UiTest::enter(int type) {
  display_force_type(type);
  display_compute_geometry();
  graphics_enter();
}

std::vector<std::string> UiTest::rows() const {
  std::vector<std::string> out;
  std::istringstream in(video_screen_text_utf8());
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string UiTest::row(int r) const {
  const auto all = rows();
  // A row outside the screen reads as an empty string, just like a blank row.
  return r >= 0 && r < static_cast<int>(all.size()) ? all[r] : std::string();
}

std::string UiTest::text_at(int r, int column, int count) const {
  std::string out;
  const bool graphics = video_mode() == VIDEO_GRAPHICS;
  const int rows_n = graphics ? video_text_grid_rows() : video_text_rows();
  const int columns = graphics ? video_text_grid_columns() : video_text_columns();
  // Clipped at the right edge, and empty for a row outside the page; the column must not be
  // negative.
  for (int c = column; c < column + count && r >= 0 && r < rows_n && c < columns; ++c) {
    const uint8_t ch = graphics ? video_text_grid()[r * columns + c] : video_text_page()[r * columns + c].ch;
    out += ch == 0 ? ' ' : static_cast<char>(ch);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<uint16_t> UiTest::cells() const {
  const video_text_cell* p = video_text_page();
  std::vector<uint16_t> out;
  for (int i = 0; i < video_text_rows() * video_text_columns(); ++i)
    out.push_back(static_cast<uint16_t>(p[i].ch | p[i].attr << 8));
  return out;
}

std::vector<uint8_t> UiTest::pixels() const {
  const video_graphics_page& p = video_page();
  // Without a pixel buffer the reading is empty. Two such readings compare equal, so a test can
  // make the same comparison whatever page is shown.
  if (!p.pixels) return {};
  return std::vector<uint8_t>(p.pixels, p.pixels + static_cast<size_t>(p.width) * p.height);
}

std::vector<uint8_t> UiTest::record() const {
  const uint8_t* g = video_text_grid();
  if (!g) return {};
  return std::vector<uint8_t>(g, g + video_text_grid_rows() * video_text_grid_columns());
}

void UiTest::type(const std::vector<int>& keys) {
  for (int k : keys) inject(k);
}

void UiTest::when_waiting(std::function<void()> look, std::vector<int> keys) {
  // Nothing runs yet; a second call before the wait replaces the first.
  waiting_look = std::move(look);
  waiting_keys = std::move(keys);
}

int UiTest::keys_left() {
  // Counting takes the keys out, so a second call straight after gives 0.
  int n = 0;
  while (keyboard_key_waiting()) {
    keyboard_read();
    ++n;
  }
  return n;
}

void UiTest::arm_waiting() {
  keyboard_starved_set_hook(starved);
  key_starved_handler_set(starved);
}

std::string expected_file(const std::string& name) {
  // A file that cannot be opened gives an empty string. Binary mode keeps the line ends as stored.
  std::ifstream in(std::string(TARN_SOURCE_DIR) + "/tests/ui/expected/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
