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

int32_t entry32(int set, int position, int offset) { return get_i32(aperture_entry_at(aperture_list(set), position) + offset); }
int entry16(int set, int position, int offset) { return get_i16(aperture_entry_at(aperture_list(set), position) + offset); }

// The 30-position list of slot B made and opened in the editor, `keys`
// typed there, the editor and the menu left.
std::vector<int> in_new_list(const std::vector<int>& keys) {
  return std::vector<int>{KEY_TAB, KEY_F2, '3', '0', KEY_ENTER} + keys + std::vector<int>{KEY_ESC, KEY_ESC};
}

TEST_F(AperturesMenu, EditingADimensionAndATypeInTheEditor) {
  start();
  system_config.display_units = 0;  // inch
  // Position 1: Tab to R90, code and type; Shift F5 makes it a Rectangle;
  // Tab to X, 0.05 inch, Enter to Y, 0.02, Enter to the next line. There
  // Tab, Tab: the code 11 becomes 5, refused ("value too small").
  run_keys(in_new_list(std::vector<int>{KEY_TAB, KEY_TAB, KEY_TAB, KEY_SHIFT_F5, KEY_TAB} + typed(".05") +
                       std::vector<int>{KEY_ENTER} + typed(".02") +
                       std::vector<int>{KEY_ENTER, KEY_TAB, KEY_TAB, '5', KEY_ENTER, SCRIPT_SNAPSHOT}),
           [] { apertures_menu(0); });
  EXPECT_EQ(aperture_list(1)[APERTURE_LIST_HEADER_SIZE] & APERTURE_TYPE_MASK, APT_RECTANGLE);
  EXPECT_EQ(entry32(1, 0, APE_X), 1270000);
  EXPECT_EQ(entry32(1, 0, APE_Y), 508000);
  EXPECT_EQ(entry16(1, 1, APE_CODE), 11);
  EXPECT_NE(snapshot().find("value too small"), std::string::npos) << snapshot();
  EXPECT_NE(snapshot().find("  1 T0   1   D10    Rectangle 0.0500 \"   x 0.0200 \"  "), std::string::npos) << snapshot();
  EXPECT_EQ(aperture_list(1)[SET_STATUS] & APERTURE_LIST_CHANGED, APERTURE_LIST_CHANGED);
}

TEST_F(AperturesMenu, InvisibleEntriesAreMarkedWithAStar) {
  start();
  system_config.display_units = 1;  // mm
  // Alt I: the form, "Set" typed over with 2-4, "To" preset to Invisible;
  // Enter takes it; the screen then; Alt F1 on position 1 makes a Slit.
  run_keys(in_new_list(std::vector<int>{KEY_ALT_I} + typed("2-4") +
                       std::vector<int>{KEY_ENTER, KEY_ALT_F1, SCRIPT_SNAPSHOT}),
           [] { apertures_menu(0); });
  for (int p = 0; p < 30; ++p) {
    const int hidden = (aperture_list(1)[APERTURE_LIST_HEADER_SIZE + 64 * p] & APERTURE_INVISIBLE) != 0;
    EXPECT_EQ(hidden, p >= 1 && p <= 3) << p;
  }
  EXPECT_EQ(aperture_list(1)[SET_STATUS], APERTURE_LIST_CHANGED | APERTURE_LIST_HAS_INVISIBLE);
  EXPECT_EQ(aperture_list(1)[APERTURE_LIST_HEADER_SIZE], APT_SLIT);
  expect_file("aperture_editor.txt", snapshot());
}

TEST_F(AperturesMenu, InspectionRefusesEveryChange) {
  start();
  const std::vector<uint8_t> before(aperture_list(0), aperture_list(0) + 6 + 64 * 16);
  // F3 on slot A; a digit, the type key, Add, Sort, Units: each refused.
  run_keys({KEY_F3, '7', SCRIPT_SNAPSHOT, KEY_SHIFT_F5, 1, KEY_CTRL_S, KEY_CTRL_U, KEY_DOWN, KEY_ESC, KEY_ESC},
           [] { apertures_menu(0); });
  EXPECT_NE(snapshot().find(TXT_INSPECTION_ONLY), std::string::npos) << snapshot();
  EXPECT_EQ(std::vector<uint8_t>(aperture_list(0), aperture_list(0) + 6 + 64 * 16), before);
  EXPECT_EQ(redraw_state.redraw_needed, 0);
}

// The aperture positions of layer 1's pads and traces, in chain order.
std::vector<int> record_positions() {
  std::vector<int> out;
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    walk_record_blocks(0, kind, [&](const block_ref&, const uint8_t* b) {
      for (int i = 0; i < block_count(b); ++i) {
        const uint8_t* r = block_record(b, kind, i);
        if (kind == KIND_TRACES && is_arc_second_half(r)) continue;
        out.push_back(r[REC_APERTURE]);
      }
    });
  }
  return out;
}

TEST_F(AperturesMenu, SortingMovesTheRecordsOfTheAttachedLayer) {
  start();
  // Layer 1 (the Gerber layer on list A) loaded as the Layers menu does.
  run_keys({KEY_F1, KEY_ENTER, KEY_ENTER, KEY_ESC}, [] { layers_menu(); });
  ASSERT_TRUE(layer_holds_data(0));
  ASSERT_EQ(layer_table[0].aperture_set, 0);
  const std::vector<int> before = record_positions();
  ASSERT_FALSE(before.empty());
  // F2 on slot A: the code of position 2 (D11) becomes 99, Ctrl S sorts it
  // to the end.
  run_keys({KEY_F2, KEY_DOWN, KEY_TAB, KEY_TAB, '9', '9', KEY_ENTER, KEY_CTRL_S, SCRIPT_SNAPSHOT, KEY_ESC, KEY_ESC},
           [] { apertures_menu(0); });
  EXPECT_EQ(entry16(0, 15, APE_CODE), 99);
  EXPECT_EQ(entry16(0, 1, APE_CODE), 12);
  std::vector<int> expected;
  for (int p : before) expected.push_back(p == 1 ? 15 : p > 1 && p < 16 ? p - 1 : p);
  EXPECT_EQ(record_positions(), expected);
  EXPECT_NE(layer_table[0].extents_stale, 0);
  EXPECT_EQ(redraw_state.redraw_needed, 1);
  EXPECT_NE(snapshot().find(" 16 T0   16  D99"), std::string::npos) << snapshot();
}

TEST_F(AperturesMenu, APrintedListIsTheEditorsLines) {
  start();
  // F3 on slot A, Alt P, the name LIST typed over the preset.
  run_keys(std::vector<int>{KEY_F3, KEY_ALT_P} + typed("LIST") + std::vector<int>{KEY_ENTER, KEY_ESC, KEY_ESC},
           [] { apertures_menu(0); });
  expect_file("aperture_list.lst", dir_.read("LIST.LST"));
}

// Every command is reached through the pop-up menu (Ctrl M, the item
// picked by moving down to it, Enter) as well as by its key.
TEST_F(AperturesMenu, TheCommandsOfBothMenusFromThePopUps) {
  start();
  struct Case {
    const char* what;
    std::vector<int> keys;  // in the Apertures menu on slot A
    int count;              // positions of list A afterwards, 0 unloaded
    int units;              // its units afterwards
  };
  const std::vector<int> pop = {KEY_CTRL_M};
  auto down = [](int n) { return std::vector<int>(static_cast<size_t>(n), KEY_DOWN); };
  const Case cases[] = {
      {"Edit, Add", pop + down(2) + std::vector<int>{KEY_ENTER, KEY_CTRL_M, KEY_ENTER, KEY_ESC}, 17, 1},
      {"Edit, Remove", pop + down(2) + std::vector<int>{KEY_ENTER, KEY_CTRL_M} + down(1) + std::vector<int>{KEY_ENTER, 'Y', KEY_ESC}, 16, 1},
      {"Edit, Units", pop + down(2) + std::vector<int>{KEY_ENTER, KEY_CTRL_M} + down(5) + std::vector<int>{KEY_ENTER, KEY_ESC}, 16, 2},
      {"Unload", pop + down(1) + std::vector<int>{KEY_ENTER, 'N'}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_keys(c.keys + std::vector<int>{KEY_ESC}, [] { apertures_menu(0); });
    const uint8_t* list = aperture_list(0);
    EXPECT_EQ(list ? set_count(list) : 0, c.count);
    if (list) {
      EXPECT_EQ(list[SET_UNITS], c.units);
    }
  }
  EXPECT_STREQ(aperture_list_name(0), "");
  EXPECT_STREQ(system_config.list_names[0], "");
}
}  // namespace
