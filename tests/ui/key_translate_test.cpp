// Keystrokes to key codes: the pure translation and whole keys through the
// reader with the default and other input contexts.
#include <gtest/gtest.h>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/keyboard.h"
#include "tests/ui/key_fixture.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"

namespace {

// Follows a keystroke to the code a program gets. The first test calls key_translate alone; the
// others press keys or push codes and take them out with key_read, which empties the queue before
// the keyboard, applies the input context and may call the menu, shell or message hooks on the
// way. The counters those hooks raise are globals, so each test using one sets it to 0 first.
TEST(KeyTranslate, KeystrokesGiveTheirCodes) {
  // The scan code separates keys with the same character: 13 with scan 0x1C is Enter and stays 13,
  // with 0x32 it is Ctrl M and gives 133. Character 0 or 0xE0 with a scan code gives minus that
  // scan code, so 0x48 gives -72; 0xE0 with scan 0 is a typed character.
  struct Case {
    const char* what;
    uint8_t character, scan;
    int code;
  } cases[] = {
      {"a", 'a', 0x1E, 'a'},
      {"Enter", 13, 0x1C, 13},
      {"Ctrl M", 13, 0x32, 133},
      {"Ctrl Enter", 10, 0x1C, 159},
      {"Ctrl J", 10, 0x24, 10},
      {"Backspace", 8, 0x0E, 8},
      {"Ctrl H", 8, 0x23, 132},
      {"Tab", 9, 0x0F, 9},
      {"Ctrl I", 9, 0x17, 131},
      {"Esc", 27, 0x01, 27},
      {"Ctrl C", 3, 0x2E, 3},
      {"F1", 0, 0x3B, -59},
      {"F10", 0, 0x44, -68},
      {"F11 (enhanced)", 0, 0x85, -133},
      {"Up (pad)", 0, 0x48, -72},
      {"Up (grey, enhanced)", 0xE0, 0x48, -72},
      {"Del (grey, enhanced)", 0xE0, 0x53, -83},
      {"Alt J", 0, 0x24, -36},
      {"Alt -", 0, 0x82, -130},
      {"Shift Tab", 0, 0x0F, -15},
      {"pad Enter (enhanced)", 13, 0xE0, 13},
      {"pad slash (enhanced)", '/', 0xE0, '/'},
      {"alpha typed as a character", 0xE0, 0, 0xE0},
      {"Ctrl Break", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(key_translate({c.character, c.scan}), c.code);
  }
}

class KeyReaderTest : public KeyTest {};

TEST_F(KeyReaderTest, PhysicalKeysThroughTheReader) {
  // Ctrl M shows the step after translation: the keystroke alone gives 133, and the default
  // context turns the middle button into 27.
  const int C = PC_MOD_CTRL, A = PC_MOD_ALT, S = PC_MOD_SHIFT;
  struct Case {
    const char* what;
    int key, modifiers, code;
  } cases[] = {
      {"Enter", PC_KEY_ENTER, 0, 13},
      {"Ctrl M acts as the middle button: Esc", PC_KEY_M, C, 27},
      {"Ctrl Enter", PC_KEY_ENTER, C, 159},
      {"F1", PC_KEY_F1, 0, -59},
      {"Shift F1", PC_KEY_F1, S, -84},
      {"grey Up", PC_KEY_UP, 0, -72},
      {"pad Up", PC_KEY_KP_8, 0, -72},
      {"grey PgDn", PC_KEY_PAGE_DOWN, 0, -81},
      {"Alt J", PC_KEY_J, A, -36},
      {"Alt -", PC_KEY_MINUS, A, -130},
      {"Ctrl H", PC_KEY_H, C, 132},
      {"Ctrl C is the shell key, delivered without a shell", PC_KEY_C, C, 3},
      {"pad Enter", PC_KEY_KP_ENTER, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without an accepted press key_read would have nothing to deliver, so the test stops here.
    ASSERT_EQ(keyboard_press(c.key, c.modifiers), 1);
    EXPECT_EQ(key_read(), c.code);
  }
}

TEST_F(KeyReaderTest, StandardServicesSkipTheEnhancedKeysUnlessTested) {
  keyboard_press(PC_KEY_F11, 0);
  keyboard_press(PC_KEY_F1, 0);
  EXPECT_EQ(key_read(), -59);  // F11 is not seen by the standard read
}

int popup_calls = 0;
// The count tells the two menus apart: 3 answers with a key, 2 answers 0, which means no key was
// chosen.
int popup_answer(const menu_item*, int count) {
  ++popup_calls;
  return count == 3 ? 'Y' : 0;
}

TEST_F(KeyReaderTest, CtrlMWithAnAttachedMenuPopsItUp) {
  popup_calls = 0;
  key_menu_set_hook(popup_answer);
  static const int items = 0;  // any non-null table
  input_context_attach_menu(reinterpret_cast<const menu_item*>(&items), 3);
  keyboard_press(PC_KEY_M, PC_MOD_CTRL);
  EXPECT_EQ(key_read(), 'Y');
  EXPECT_EQ(popup_calls, 1);
  // A pushed KEY_POPUP opens the menu just as Ctrl M does. The x behind it gives key_read
  // something to return once the answer 0 is skipped.
  key_push(KEY_POPUP);
  key_push('x');
  input_context_attach_menu(reinterpret_cast<const menu_item*>(&items), 2);  // answers 0: skipped
  EXPECT_EQ(key_read(), 'x');
  EXPECT_EQ(popup_calls, 2);
}

int shell_runs = 0;
// Runs inside the key_read that met Ctrl C and calls key_read again. The pushed code is taken
// before the waiting a, since the queue comes first. If it opened a shell again, this function
// would call itself without end.
void count_shell() {
  ++shell_runs;
  // The shell key typed inside the shell does not open a second shell.
  key_push(KEY_CTRL_C);
  EXPECT_EQ(key_read(), KEY_CTRL_C);
}

TEST_F(KeyReaderTest, TheShellKeyRunsTheShellAndGivesNothing) {
  shell_runs = 0;
  key_shell_set_hook(count_shell);
  keyboard_press(PC_KEY_C, PC_MOD_CTRL);
  keyboard_press(PC_KEY_A, 0);
  EXPECT_EQ(key_read(), 'a');
  EXPECT_EQ(shell_runs, 1);
  key_shell_key_set(0);  // disabled: Ctrl C is a plain key
  keyboard_press(PC_KEY_C, PC_MOD_CTRL);
  EXPECT_EQ(key_read(), 3);
  EXPECT_EQ(shell_runs, 1);
}

TEST_F(KeyReaderTest, QueueComesFirstAndKeepsTheNewest25) {
  keyboard_press(PC_KEY_A, 0);
  // The 26 pushes are 1001 to 1026. The last one drops the oldest, 1001, so the reads start at
  // 1002, and the a pressed before them all comes out last.
  for (int i = 1; i <= 26; ++i) key_push(1000 + i);
  EXPECT_EQ(key_queue_count(), 25);
  EXPECT_EQ(key_available(), 1);
  for (int i = 2; i <= 26; ++i) EXPECT_EQ(key_read(), 1000 + i);
  EXPECT_EQ(key_read(), 'a');
  EXPECT_EQ(key_available(), 0);
}

int closes = 0;
void count_close() { ++closes; }

TEST_F(KeyReaderTest, EveryKeyClosesTheMessageWindow) {
  closes = 0;
  message_sink sink{};
  sink.close = count_close;
  message_sink_set_hook(&sink);
  key_push('a');
  keyboard_press(PC_KEY_B, 0);
  key_read();
  key_read();
  // One close for the queued key and one for the pressed key.
  EXPECT_EQ(closes, 2);
}

TEST_F(KeyReaderTest, TheEnhancedTestKeepsThePendingKeysInOrder) {
  keyboard_type_setting[3] = 'X';
  char* argv[] = {const_cast<char*>("probe"), nullptr};
  display_parse_options(1, argv);
  // If this failed, F11 would be skipped as in the standard read and the second key_read would
  // give b, so the later checks would mean nothing.
  ASSERT_EQ(keyboard_enhanced_test(), 1);
  keyboard_press(PC_KEY_A, 0);
  keyboard_press(PC_KEY_F11, 0);
  keyboard_press(PC_KEY_B, 0);
  EXPECT_EQ(key_read(), 'a');     // read with the standard service
  EXPECT_EQ(key_read(), -133);    // the enhanced keyboard answered: F11 is seen
  EXPECT_EQ(key_read(), 'b');
  graphics_reset();
}

}  // namespace
