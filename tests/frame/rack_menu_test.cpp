// The Drills menu and the rack editor in the program's own process, driven
// by keys: a new rack edited (diameters, Add, Remove, Invisible) and written
// byte for byte, invisible drills dim, and loading a rack.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/drill_rack.h"
#include "frame/config_record.h"
#include "frame/rack_menu.h"
#include "platform/byte_image.h"
#include "platform/video.h"
#include "tests/frame/frame_fixture.h"
#include "ui/color_roles.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"

namespace {

class DrillsMenu : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    drills_menu_reset();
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

std::string rack_entry(int32_t diameter, int units, int type) {
  std::string e(22, '\0');
  put_i32(reinterpret_cast<uint8_t*>(e.data()), diameter);
  e[4] = static_cast<char>(units);
  e[5] = static_cast<char>(type);
  return e;
}

TEST_F(DrillsMenu, ANewRackEditedAndSavedIsWrittenByteForByte) {
  start();
  system_config.display_units = 0;  // inch
  // N: 3 drills; T1 0.031, T2 0.04; Ctrl A adds a drill at T3: 0.05; Up,
  // Up to T2, Ctrl R and Yes removes it; Alt I on T2 (now the 0.05 drill)
  // makes it invisible; the screen; Esc; S writes DRL.RCK; Esc.
  run_keys(std::vector<int>{'N', '3', KEY_ENTER} + typed(".031") + std::vector<int>{KEY_ENTER} + typed(".04") +
               std::vector<int>{KEY_ENTER, KEY_CTRL_A} + typed(".05") +
               std::vector<int>{KEY_ENTER, KEY_UP, KEY_UP, KEY_CTRL_R, 'Y', KEY_ALT_I, KEY_ENTER, SCRIPT_SNAPSHOT,
                                KEY_ESC, 'S'} +
               typed("DRL") + std::vector<int>{KEY_ENTER, KEY_ESC},
           [] { drills_menu(20); });
  std::string expected(6, '\0');
  put_i16(reinterpret_cast<uint8_t*>(expected.data()), 628);
  put_i16(reinterpret_cast<uint8_t*>(expected.data()) + 2, 3);
  expected[4] = 0;
  expected[5] = 1;
  expected += rack_entry(787400, 0, 12) + rack_entry(1270000, 0, 12 | 0x80) + rack_entry(0, 0, 12);
  EXPECT_EQ(dir_.read("DRL.RCK"), expected);
  EXPECT_STREQ(drill_rack_name(), "DRL.RCK");
  EXPECT_STREQ(system_config.rack_name, "DRL.RCK");
  EXPECT_EQ(drill_rack_changed(), 0);
  // T2 is marked and dim; T1 is not.
  EXPECT_NE(snapshot().find("T1   0.0310\"              "), std::string::npos) << snapshot();
  EXPECT_NE(snapshot().find("T2   .05   \"   *"), std::string::npos) << snapshot();
}

// The keys of the dim-colour test, and the attributes of the first cells
// of the rows of T1 and T2 (window rows 5 and 6, column 51) when the key
// that leaves the editor is asked for.
struct dim_script {
  std::vector<int> keys;
  size_t next = 0;
  int t1 = -1, t2 = -1;
};
dim_script dim;

int dim_next_key() {
  if (dim.next + 2 == dim.keys.size()) {
    dim.t1 = video_text_page()[5 * 80 + 51].attr;
    dim.t2 = video_text_page()[6 * 80 + 51].attr;
  }
  if (dim.next >= dim.keys.size()) return 0;
  key_push(dim.keys[dim.next++]);
  return 1;
}

TEST_F(DrillsMenu, InvisibleDrillsAreDim) {
  start();
  // E opens the rack of the configuration; Alt I; "Set" typed over with 2;
  // Enter; the cells are looked at; Esc, Esc.
  dim = dim_script{};
  dim.keys = {'E', KEY_ALT_I, '2', KEY_ENTER, KEY_ESC, KEY_ESC};
  key_starved_handler_set(dim_next_key);
  drills_menu(20);
  EXPECT_EQ(dim.next, dim.keys.size());
  ASSERT_EQ(rack_is_invisible(1), 1);
  EXPECT_EQ(rack_is_invisible(0), 0);
  EXPECT_EQ(dim.t2, color_role_color(ROLE_PLAIN));
  EXPECT_EQ(dim.t1, color_role_color(ROLE_VALUE));
  EXPECT_NE(dim.t1, dim.t2);
}

TEST_F(DrillsMenu, LoadingARackAsksForItsNameAndClearsTheInvisibleMarks) {
  start();
  const int hidden[] = {0};
  rack_set_invisible(hidden, 1, 1);
  ASSERT_EQ(drill_rack_changed(), 1);
  // L: the save question (No), the name preset to BOARD.RCK, Enter.
  run_keys({'L', 'N', KEY_ENTER, KEY_ESC}, [] { drills_menu(20); });
  EXPECT_STREQ(drill_rack_name(), "BOARD.RCK");
  EXPECT_EQ(rack_is_invisible(0), 0);
  EXPECT_EQ(drill_rack_changed(), 0);
}

}  // namespace
