// The service installers of the interactive programs and of the tests: each
// lists every upward hook of the libraries its program links, and none it
// installs is left unset.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "apered/editor_frame.h"
#include "frame/viewer_services.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "readers/read_input.h"
#include "tests/support/test_services.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/ui_services.h"
#include "viewer/draw_settings.h"

namespace {

// One row of the table below. `installed` must name exactly the setters that the installer reports
// as HOOK_INSTALLED; its order is free, because the test sorts both sides.
struct Program {
  const char* name;
  std::function<std::vector<service_hook>()> install;
  std::vector<std::string> folders;  // of the libraries the program links
  std::vector<std::string> installed;
};

// The ten hooks that both interactive programs install. It has to stand above PROGRAMS, which
// copies it during static initialization, and that runs in order of definition within a file.
const std::vector<std::string> TOOLKIT = {
    "message_sink_set_hook",   "dos_critical_error_set_hook", "keyboard_break_set_hook",
    "keyboard_starved_set_hook", "display_keystroke_set_hook", "key_screen_set_hook",
    "key_menu_set_hook",       "key_shell_set_hook",          "form_file_name_set_hook",
    "list_print_set_hook"};

// Takes `a` by value, so joining the viewer's own names to TOOLKIT leaves TOOLKIT as it is for the
// editor's row.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The viewer expects twenty names, the toolkit's ten and ten of its own; the editor expects the
// toolkit's alone, and the tests' installer expects none.
const Program PROGRAMS[] = {
    {"viewer", install_viewer_services,
     {"platform", "core", "gfx", "ui", "data", "readers", "viewer", "output"},
     plus(TOOLKIT, {"read_key_check_set_hook", "redraw_screen_set_hook", "checkplot_break_set_hook",
                    "checkplot_tone_set_hook", "copy_break_set_hook", "edit_discard_set_hook",
                    "aperture_list_screens_set_hook", "drill_rack_screens_set_hook",
                    "save_work_set_hook", "save_reminder_set_hook"})},
    {"editor", install_editor_services, {"platform", "core", "gfx", "ui", "aper", "apered"}, TOOLKIT},
    {"tests", install_test_services,
     {"platform", "core", "gfx", "ui", "aper", "data", "readers", "viewer", "output"}, {}},
};

class Services : public testing::Test {
 protected:
  // Hooks outlast the installer call that set them, so they are reset on both sides of each test.
  void SetUp() override { reset_all(); }
  void TearDown() override { reset_all(); }
};

TEST_F(Services, EveryProgramListsEveryHookAndLeavesNoneItInstallsUnset) {
  for (const Program& p : PROGRAMS) {
    SCOPED_TRACE(p.name);
    // Without this, a hook left by the previous row could hide one that this installer fails to
    // set.
    reset_all();
    const std::vector<service_hook> hooks = p.install();
    expect_services_complete(hooks, TARN_SOURCE_DIR, p.folders);
    std::vector<std::string> installed;
    for (const service_hook& h : hooks)
      if (h.use == HOOK_INSTALLED) installed.emplace_back(h.setter);
    std::vector<std::string> expected = p.installed;
    // Sorted vectors are compared whole, so a missing, an extra or a repeated name fails.
    std::sort(installed.begin(), installed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(installed, expected);
  }
}

// A hook one program installed is gone once the next program's installer
// ran: the installers set every hook, not only their own.
TEST_F(Services, AnInstallerRemovesWhatAnotherInstalled) {
  install_viewer_services();
  // This hook is in the viewer's row but not in the editor's, so it would show up as a leftover.
  ASSERT_EQ(read_key_check_hook_is_set(), 1);
  install_editor_services();
  expect_services_complete(install_editor_services(), TARN_SOURCE_DIR,
                           {"platform", "core", "gfx", "ui", "aper", "apered"});
  install_test_services();
  // These four belong to TOOLKIT, so the editor's installer had set them just before.
  EXPECT_EQ(message_sink_hook_is_set(), 0);
  EXPECT_EQ(dos_critical_error_hook_is_set(), 0);
  EXPECT_EQ(keyboard_break_hook_is_set(), 0);
  EXPECT_EQ(key_screen_hook_is_set(), 0);
}

TEST_F(Services, TheProgramsTakeTheirFlavours) {
  install_viewer_services();
  EXPECT_EQ(key_program(), KEY_PROGRAM_MOTARNEX);
  install_editor_services();
  EXPECT_EQ(key_program(), KEY_PROGRAM_SHAPEWRIGHT);
}

TEST_F(Services, TheViewersBreakCheckTakesAWaitingKey) {
  install_viewer_services();
  EXPECT_EQ(read_key_pressed(), 0);
  // One key gives one hit: the first check answers 1 and consumes it, the second finds nothing and
  // answers 0.
  key_push('x');
  EXPECT_EQ(read_key_pressed(), 1);
  EXPECT_EQ(read_key_pressed(), 0) << "the key was taken";
}

}  // namespace
