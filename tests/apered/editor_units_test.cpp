// The editor's pieces without a screen: merging descriptions, the
// configuration record, and the service installer.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "apered/description_file.h"
#include "apered/editor_config.h"
#include "apered/editor_frame.h"
#include "core/messages.h"
#include "platform/byte_image.h"
#include "platform/dos_files.h"
#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"
#include "ui/key_screen.h"
#include "ui/ui_library.h"
#include "ui/ui_services.h"

namespace {

// These tests exercise description merging, configuration reading and hook installation by their
// results alone, with no screen. The fixture makes a fresh temporary folder the current directory,
// because the merge and configuration calls are given bare file names. The old directory is
// restored in TearDown, which runs before the folder member is destroyed. The hook test needs no
// files and works on process-wide state, so it resets that state around itself.
class InFolder : public testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(old_); }
  temp_dir dir_;
  std::filesystem::path old_;
};

using MergeTest = InFolder;

// Merging into existing text drops B.CAT's "INCH:", puts in a ";" and turns CR and LF into one
// space each, hence the two spaces before PD. A.CAT's "MM" has no colon and stays. A missing file
// ends the merge, so B.CAT after NO.CAT is not added, while an empty file is only reported and the
// next one still goes in.
TEST_F(MergeTest, TextsAndLimits) {
  dir_.write("A.CAT", "MM PD 1,1");
  dir_.write("B.CAT", "INCH:\r\nPD 2,2;");
  dir_.write("E.CAT", "");
  struct merge_case {
    const char* name;
    std::string text;
    std::vector<std::string> files;
    std::string expected;
    int merged;
    std::vector<std::string> messages;
  };
  // Three characters of room take ";MM" from ";MM PD 1,1", and the cut file still counts as
  // merged.
  const std::string nearly_full(DESCRIPTION_LIMIT - 3, 'X');
  const merge_case cases[] = {
      {"header dropped", "MM PD 0,1", {"B.CAT"}, "MM PD 0,1;  PD 2,2;", 1, {}},
      {"into empty whole", "", {"B.CAT", "A.CAT"}, "INCH:  PD 2,2;MM PD 1,1", 2, {}},
      {"stops at a missing file", "", {"A.CAT", "NO.CAT", "B.CAT"}, "MM PD 1,1", 1, {"error reading \"NO.CAT\""}},
      {"empty file into empty text", "", {"E.CAT", "A.CAT"}, "MM PD 1,1", 1, {"error reading \"E.CAT\""}},
      {"cut at the limit", nearly_full, {"A.CAT"}, nearly_full + ";MM", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    message_capture capture;
    std::string text = c.text;
    // Starts at -1, which no expected length equals, so a length that was not stored shows up.
    int length = -1;
    EXPECT_EQ(merge_descriptions(text, c.files, &length), c.merged);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(length, static_cast<int>(c.expected.size()));
    EXPECT_EQ(capture.texts(), c.messages);
  }
}

using ConfigTest = InFolder;

TEST_F(ConfigTest, FieldsAndVersions) {
  std::string record(EDITOR_CONFIG_BYTES, '\0');
  // Points into the string's own buffer, so later changes through it reach the file only when the
  // record is written again.
  auto* p = reinterpret_cast<uint8_t*>(record.data());
  put_u16(p, 823);
  put_u16(p + CONFIG_OFFSET_DISPLAY_TYPE, 7);
  put_f64(p + CONFIG_OFFSET_ASPECT, 0.75);
  p[CONFIG_OFFSET_SPEAKER] = 0;
  p[CONFIG_OFFSET_Y_FLIPPED] = 1;
  dir_.write("SET.PED", record);
  editor_settings s;
  std::string error;
  // Written as SET.PED and read as set.ped: the name must be found whatever its case.
  ASSERT_EQ(editor_config_read("set.ped", &s, &error), 1) << error;
  EXPECT_EQ(s.display_type, 4);  // version 823: above VGA is VGA
  EXPECT_DOUBLE_EQ(s.aspect_ratio, 0.75);
  EXPECT_EQ(s.speaker, 0);
  EXPECT_EQ(s.y_flipped, 1);

  put_f64(p + CONFIG_OFFSET_ASPECT, 0.0);  // no usable ratio: the display's own stays
  dir_.write("SET.PED", record);
  // The same settings object is read into again, so 0.0 proves that the earlier 0.75 was replaced.
  ASSERT_EQ(editor_config_read("SET.PED", &s, &error), 1);
  EXPECT_EQ(s.aspect_ratio, 0.0);

  EXPECT_EQ(editor_config_read("NONE.PED", &s, &error), 0);
  EXPECT_EQ(error, "error reading \"NONE.PED\"");
  EXPECT_EQ(editor_config_name("MYSET"), "MYSET.PED");
  // A dot in the folder part does not count as an extension, so .PED is still added.
  EXPECT_EQ(editor_config_name("DIR.X\\MYSET"), "DIR.X\\MYSET.PED");
  EXPECT_EQ(editor_config_name("MYSET.CFG"), "MYSET.CFG");
  EXPECT_EQ(editor_config_name(""), "DEFAULT.PED");
}

// The installed hooks are global, so the resets at the end keep them from reaching later tests.
TEST(EditorServices, NothingLeftUnset) {
  ui_reset();
  install_editor_services();
  const message_sink& sink = message_sink_current();
  EXPECT_TRUE(sink.show && sink.ask && sink.yield && sink.progress && sink.fatal_text && sink.close &&
              sink.progress_mark);
  const key_screen_hooks& hooks = key_screen_hooks_current();
  EXPECT_TRUE(hooks.cursor_get && hooks.cursor_set && hooks.window_open && hooks.window_close &&
              hooks.window_title && hooks.window_text && hooks.help_text);
  EXPECT_TRUE(key_menu_hook_is_set());
  ui_reset();
  messages_reset();
}

}  // namespace
