// The Apertures menu and the aperture list editor in the program's own
// process, driven by keys: new lists written byte for byte, the editor's
// fields and type keys, invisible entries, sorting with an attached layer,
// printing, and every command of the two menus from the keyboard.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/layer_table.h"
#include "data/record_walk.h"
#include "frame/aperture_editor.h"
#include "frame/aperture_menu.h"
#include "frame/config_record.h"
#include "frame/layer_list.h"
#include "platform/byte_image.h"
#include "tests/frame/frame_fixture.h"
#include "ui/key_codes.h"
#include "viewer/draw_settings.h"

namespace {

constexpr int KEY_SHIFT_TAB = -15;
constexpr int KEY_SHIFT_F5 = -88;
constexpr int KEY_ALT_F1 = -104;
constexpr int KEY_ALT_I = -23;
constexpr int KEY_CTRL_S = 19;

class AperturesMenu : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    apertures_menu_reset();
  }
  void TearDown() override {
    apertures_menu_reset();
    FrameTest::TearDown();
  }
  std::string expected_path(const char* name) const {
    return std::string(TARN_SOURCE_DIR) + "/tests/frame/expected/" + name;
  }
  // Compares with an expected file (written again with TARN_UPDATE_EXPECTED).
  void expect_file(const char* name, const std::string& text) const {
    if (std::getenv("TARN_UPDATE_EXPECTED")) std::ofstream(expected_path(name), std::ios::binary) << text;
    EXPECT_EQ(text, read_text(expected_path(name)));
  }
};

std::vector<int> typed(const std::string& text) {
  std::vector<int> keys;
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The .APR bytes of a new list of `count` positions in `units`: version
// 247, the changed bit, codes 10, 11, ... (25 positions or more), the
// secondary code the D code, R90 the entry's own position.
std::string new_list_file(int count, int units) {
  std::string b(6 + 64 * static_cast<size_t>(count), '\0');
  auto* p = reinterpret_cast<uint8_t*>(b.data());
  put_i16(p, 247);
  put_i16(p + 2, static_cast<int16_t>(count));
  p[4] = static_cast<uint8_t>(units);
  p[5] = 1;
  for (int i = 0; i < count; ++i) {
    uint8_t* e = p + 6 + 64 * i;
    put_i16(e + 4, static_cast<int16_t>(10 + i));
    put_i16(e + 6, static_cast<int16_t>(10 + i));
    put_i16(e + 8, static_cast<int16_t>(i));
  }
  return b;
}

TEST_F(AperturesMenu, ANewListOfThirtyPositionsIsWrittenAsTheFormatSays) {
  start();
  // Tab to slot B, F2 on the empty slot: "How many positions", 30; the
  // editor opens and Esc leaves it; F4 writes under the name typed over
  // "UNTITLED"; Esc leaves the menu.
  run_keys(std::vector<int>{KEY_TAB, KEY_F2, '3', '0', KEY_ENTER, SCRIPT_SNAPSHOT, KEY_ESC, KEY_F4} + typed("NEW") +
               std::vector<int>{KEY_ENTER, KEY_ESC},
           [] { apertures_menu(0); });
  EXPECT_NE(snapshot().find("Aperture List B UNTITLED"), std::string::npos) << snapshot();
  EXPECT_EQ(dir_.read("NEW.APR"), new_list_file(30, system_config.display_units));
  EXPECT_STREQ(aperture_list_name(1), "NEW.APR");
  EXPECT_EQ(aperture_list(1)[SET_STATUS], 0);
  EXPECT_STREQ(system_config.list_names[1], "NEW.APR");
  EXPECT_EQ(aperture_slot_text(1), "B: NEW.APR     ");
}

}  // namespace
