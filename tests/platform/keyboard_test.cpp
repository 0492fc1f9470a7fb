// Key translation to BIOS keystrokes, the buffer and Ctrl Break.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

// Single bits, so the table can combine them with |, as in L | S.
constexpr int S = PC_MOD_SHIFT, C = PC_MOD_CTRL, A = PC_MOD_ALT, N = PC_MOD_NUM_LOCK,
              L = PC_MOD_CAPS_LOCK;
// Not 0, because 0 is a real character: function keys are stored with it and told apart by their
// scan code.
constexpr int NO_KEY = -1;

struct key_case {
  const char* what;
  int key, modifiers;
  int character, scan;  // NO_KEY: the BIOS stores nothing
};

// A character of 0 means the scan code alone names the key. Shift and Caps Lock cancel out on
// letters, as do Shift and Num Lock on the pad, and Alt wins over Ctrl. The grey cursor keys share
// scan codes with the pad but carry 0xE0 as character: grey Up is 0xE0/72, pad 8 is 0/72. For pad
// Enter and pad / the 0xE0 stands in the scan code instead.
const key_case KEY_CASES[] = {
    {"a", PC_KEY_A, 0, 'a', 0x1E},
    {"Shift A", PC_KEY_A, S, 'A', 0x1E},
    {"Caps A", PC_KEY_A, L, 'A', 0x1E},
    {"Caps Shift A", PC_KEY_A, L | S, 'a', 0x1E},
    {"Ctrl A", PC_KEY_A, C, 1, 0x1E},
    {"Alt A", PC_KEY_A, A, 0, 0x1E},
    {"Ctrl Alt A is Alt A", PC_KEY_A, C | A, 0, 0x1E},
    {"Alt J", PC_KEY_J, A, 0, 36},
    {"Ctrl Z", PC_KEY_Z, C, 26, 0x2C},
    {"1", PC_KEY_1, 0, '1', 0x02},
    {"Shift 1", PC_KEY_1, S, '!', 0x02},
    {"Shift 2", PC_KEY_2, S, '@', 0x03},
    {"Ctrl 1", PC_KEY_1, C, NO_KEY, 0},
    {"Ctrl 2", PC_KEY_2, C, 0, 0x03},
    {"Ctrl 6", PC_KEY_6, C, 0x1E, 0x07},
    {"Alt 1", PC_KEY_1, A, 0, 0x78},
    {"Alt 0", PC_KEY_0, A, 0, 0x81},
    {"Alt -", PC_KEY_MINUS, A, 0, 130},
    {"Alt =", PC_KEY_EQUALS, A, 0, 0x83},
    {"Ctrl -", PC_KEY_MINUS, C, 0x1F, 0x0C},
    {"F1", PC_KEY_F1, 0, 0, 59},
    {"F10", PC_KEY_F10, 0, 0, 68},
    {"Shift F1", PC_KEY_F1, S, 0, 0x54},
    {"Ctrl F1", PC_KEY_F1, C, 0, 0x5E},
    {"Alt F1", PC_KEY_F1, A, 0, 0x68},
    {"Alt F10", PC_KEY_F10, A, 0, 0x71},
    {"F11", PC_KEY_F11, 0, 0, 0x85},
    {"F12", PC_KEY_F12, 0, 0, 0x86},
    {"Shift F12", PC_KEY_F12, S, 0, 0x88},
    {"Ctrl F11", PC_KEY_F11, C, 0, 0x89},
    {"Alt F12", PC_KEY_F12, A, 0, 0x8C},
    {"grey Up", PC_KEY_UP, 0, 0xE0, 72},
    {"grey Down", PC_KEY_DOWN, 0, 0xE0, 80},
    {"grey Left", PC_KEY_LEFT, 0, 0xE0, 75},
    {"grey Right", PC_KEY_RIGHT, 0, 0xE0, 77},
    {"grey Home", PC_KEY_HOME, 0, 0xE0, 71},
    {"grey End", PC_KEY_END, 0, 0xE0, 79},
    {"grey PgUp", PC_KEY_PAGE_UP, 0, 0xE0, 73},
    {"grey PgDn", PC_KEY_PAGE_DOWN, 0, 0xE0, 81},
    {"grey Ins", PC_KEY_INSERT, 0, 0xE0, 82},
    {"grey Del", PC_KEY_DELETE, 0, 0xE0, 83},
    {"Shift grey Up", PC_KEY_UP, S, 0xE0, 72},
    {"Ctrl grey Left", PC_KEY_LEFT, C, 0xE0, 0x73},
    {"Ctrl grey PgUp", PC_KEY_PAGE_UP, C, 0xE0, 0x84},
    {"Alt grey Up", PC_KEY_UP, A, 0, 0x98},
    {"pad 8", PC_KEY_KP_8, 0, 0, 72},
    {"pad 8 Num Lock", PC_KEY_KP_8, N, '8', 72},
    {"Shift pad 8", PC_KEY_KP_8, S, '8', 72},
    {"Shift pad 8 Num Lock", PC_KEY_KP_8, S | N, 0, 72},
    {"pad 7", PC_KEY_KP_7, 0, 0, 71},
    {"pad 0", PC_KEY_KP_0, 0, 0, 82},
    {"pad .", PC_KEY_KP_PERIOD, 0, 0, 83},
    {"pad . Num Lock", PC_KEY_KP_PERIOD, N, '.', 83},
    {"pad 5", PC_KEY_KP_5, 0, NO_KEY, 0},
    {"Ctrl pad Home", PC_KEY_KP_7, C, 0, 0x77},
    {"Alt pad 1", PC_KEY_KP_1, A, NO_KEY, 0},
    {"pad +", PC_KEY_KP_PLUS, 0, '+', 0x4E},
    {"pad /", PC_KEY_KP_DIVIDE, 0, '/', 0xE0},
    {"Enter", PC_KEY_ENTER, 0, 13, 28},
    {"Ctrl Enter", PC_KEY_ENTER, C, 10, 28},
    {"Alt Enter", PC_KEY_ENTER, A, 0, 28},
    {"pad Enter", PC_KEY_KP_ENTER, 0, 13, 0xE0},
    {"Ctrl pad Enter", PC_KEY_KP_ENTER, C, 10, 0xE0},
    {"Ctrl J", PC_KEY_J, C, 10, 36},
    {"Ctrl M", PC_KEY_M, C, 13, 0x32},
    {"Tab", PC_KEY_TAB, 0, 9, 15},
    {"Shift Tab", PC_KEY_TAB, S, 0, 15},
    {"Ctrl Tab", PC_KEY_TAB, C, 0, 0x94},
    {"Ctrl I", PC_KEY_I, C, 9, 0x17},
    {"Backspace", PC_KEY_BACKSPACE, 0, 8, 14},
    {"Ctrl Backspace", PC_KEY_BACKSPACE, C, 0x7F, 14},
    {"Ctrl H", PC_KEY_H, C, 8, 0x23},
    {"Esc", PC_KEY_ESCAPE, 0, 27, 1},
    {"Shift Esc", PC_KEY_ESCAPE, S, 27, 1},
    {"Space", PC_KEY_SPACE, 0, ' ', 0x39},
    {"Ctrl Space", PC_KEY_SPACE, C, ' ', 0x39},
    {"Shift ;", PC_KEY_SEMICOLON, S, ':', 0x27},
    {"Shift '", PC_KEY_APOSTROPHE, S, '"', 0x28},
    {"\\", PC_KEY_BACKSLASH, 0, '\\', 0x2B},
    {"Ctrl \\", PC_KEY_BACKSLASH, C, 0x1C, 0x2B},
    {"Ctrl [", PC_KEY_LEFT_BRACKET, C, 0x1B, 0x1A},
    {"Shift /", PC_KEY_SLASH, S, '?', 0x35},
    {"Shift `", PC_KEY_GRAVE, S, '~', 0x29},
    {"Pause", PC_KEY_PAUSE, 0, NO_KEY, 0},
    {"Print Screen", PC_KEY_PRINT_SCREEN, 0, NO_KEY, 0},
};

TEST(KeyboardTranslate, TableOfCases) {
  for (const key_case& c : KEY_CASES) {
    SCOPED_TRACE(c.what);
    // Filled with a value that no row expects, so a field that the translation leaves unset shows
    // up as a mismatch.
    bios_key k{0xAA, 0xAA};
    const int stored = keyboard_translate(c.key, c.modifiers, &k);
    if (c.character == NO_KEY) {
      // With nothing stored the contents of k mean nothing, so the row ends here.
      EXPECT_EQ(stored, 0);
      continue;
    }
    ASSERT_EQ(stored, 1);
    EXPECT_EQ(k.character, c.character);
    EXPECT_EQ(k.scan, c.scan);
  }
}

class KeyboardTest : public ::testing::Test {
 protected:
  // The clock is reset too, because a read that finds nothing waiting moves it on.
  void SetUp() override {
    keyboard_reset();
    clock_reset();
  }
  void TearDown() override { keyboard_reset(); }
};

TEST_F(KeyboardTest, BufferKeepsOrderAndWaitingTestDoesNotConsume) {
  EXPECT_EQ(keyboard_key_waiting(), 0);
  keyboard_press(PC_KEY_X, 0);
  keyboard_press(PC_KEY_F1, 0);
  EXPECT_EQ(keyboard_key_waiting(), 1);
  // Asked twice, so that a test which takes the key out would show here or in the reads below.
  EXPECT_EQ(keyboard_key_waiting(), 1);
  bios_key k = keyboard_read();
  EXPECT_EQ(k.character, 'x');
  k = keyboard_read();
  // F1 has no character, so only its scan code identifies it.
  EXPECT_EQ(k.character, 0);
  EXPECT_EQ(k.scan, 59);
  EXPECT_EQ(keyboard_key_waiting(), 0);
}

TEST_F(KeyboardTest, FullBufferDropsKeys) {
  int stored = 0;
  // Each call returns 1 for a stored key and 0 for a dropped one, so the sum counts the stored
  // ones: 255 of 300, with 45 dropped.
  for (int i = 0; i < 300; ++i) stored += keyboard_inject('a', 0x1E);
  EXPECT_EQ(stored, 255);
  // Exactly as many reads as keys stored. One more would find nothing to read, and without a
  // starved handler that ends the program.
  for (int i = 0; i < 255; ++i) keyboard_read();
  EXPECT_EQ(keyboard_key_waiting(), 0);
}

TEST_F(KeyboardTest, StandardReadHidesTheEnhancedKeyboard) {
  // Six keystrokes go in and four come out. F11 and Ctrl Tab are passed over, Up loses its 0xE0,
  // and pad Enter and pad / get the scan codes 28 and 0x35 of the main keys.
  keyboard_press(PC_KEY_UP, 0);        // grey: character 0 for the standard read
  keyboard_press(PC_KEY_F11, 0);       // not there at all
  keyboard_press(PC_KEY_KP_ENTER, 0);  // the main Enter's scan code
  keyboard_press(PC_KEY_KP_DIVIDE, 0);
  keyboard_press(PC_KEY_TAB, C);       // enhanced only
  keyboard_inject(0, 0);               // Ctrl Break's empty keystroke is kept
  bios_key k = keyboard_read_standard();
  EXPECT_EQ(k.character, 0);
  EXPECT_EQ(k.scan, 72);
  k = keyboard_read_standard();
  EXPECT_EQ(k.character, 13);
  EXPECT_EQ(k.scan, 28);
  k = keyboard_read_standard();
  EXPECT_EQ(k.character, '/');
  EXPECT_EQ(k.scan, 0x35);
  // What is left to come is the empty keystroke, behind a Ctrl Tab that the standard read does not
  // show. Both its fields are 0, and it must still count as a waiting key.
  EXPECT_EQ(keyboard_key_waiting_standard(), 1);
  k = keyboard_read_standard();
  EXPECT_EQ(k.character, 0);
  EXPECT_EQ(k.scan, 0);
  EXPECT_EQ(keyboard_key_waiting_standard(), 0);
}

TEST_F(KeyboardTest, InjectedTextGetsTheScanCodesOfItsKeys) {
  keyboard_inject_text("Ab1!\r\x1b");
  // Letters get the same scan code in either case, and ! gets that of the 1 key, 0x02, just as if
  // Shift 1 had been pressed.
  const int expected[][2] = {{'A', 0x1E}, {'b', 0x30}, {'1', 0x02}, {'!', 0x02}, {13, 0x1C}, {27, 0x01}};
  for (const auto& e : expected) {
    bios_key k = keyboard_read();
    EXPECT_EQ(k.character, e[0]);
    EXPECT_EQ(k.scan, e[1]);
  }
}

// The counter may be changed from within the handling of a signal, and this is the type that the
// language allows for that.
volatile sig_atomic_t breaks = 0;
void count_break() { breaks = breaks + 1; }

TEST_F(KeyboardTest, CtrlBreakAndTerminalCtrlCReachTheHandler) {
  breaks = 0;
  // Setting a hook returns the one before it, which is none after the reset in the fixture.
  EXPECT_EQ(keyboard_break_set_hook(count_break), nullptr);
  EXPECT_EQ(keyboard_break_hook_is_set(), 1);
  keyboard_press(PC_KEY_PAUSE, C);
  keyboard_press(PC_KEY_C, C);      // Ctrl C in the window is the shell key, no break
  keyboard_press(PC_KEY_PAUSE, 0);  // Pause alone is no break
  // Three presses but one break, from Ctrl Pause. The buffer now holds two keystrokes, 0/0 for the
  // break and 3/0x2E for Ctrl C; Pause alone stored nothing.
  EXPECT_EQ(breaks, 1);
  bios_key k = keyboard_read();
  EXPECT_EQ(k.character, 0);
  EXPECT_EQ(k.scan, 0);
  k = keyboard_read();
  EXPECT_EQ(k.character, 3);
  EXPECT_EQ(k.scan, 0x2E);
  std::raise(SIGINT);  // Ctrl C on the terminal is Ctrl Break
  // The signal has been handled by the time raise returns, so the count can be checked straight
  // away.
  EXPECT_EQ(breaks, 2);
  k = keyboard_read();  // its keystroke is in the buffer too, as Ctrl Break's
  EXPECT_EQ(k.character, 0);
  EXPECT_EQ(k.scan, 0);
  EXPECT_EQ(keyboard_key_waiting(), 0);
  // Taking the hook off hands back the function that was set, which shows that the break handling
  // did not replace it.
  EXPECT_EQ(keyboard_break_set_hook(nullptr), count_break);
  EXPECT_EQ(keyboard_break_hook_is_set(), 0);
}

int prints = 0;
void count_print() { ++prints; }

TEST_F(KeyboardTest, PrintScreenRunsThePrintScreenKey) {
  prints = 0;
  video_print_screen_handler previous = video_print_screen_set_hook(count_print);
  // The result is 0 because the key runs the print-screen hook and stores nothing. With Ctrl it
  // goes the usual way into the buffer and gives 1.
  EXPECT_EQ(keyboard_press(PC_KEY_PRINT_SCREEN, 0), 0);
  EXPECT_EQ(prints, 1);
  EXPECT_EQ(keyboard_press(PC_KEY_PRINT_SCREEN, C), 1);  // Ctrl PrtSc is a keystroke
  EXPECT_EQ(keyboard_read().scan, 0x72);
  // The hook belongs to the video side, and this fixture resets only the keyboard and the clock,
  // so the test puts it back itself.
  video_print_screen_set_hook(previous);
}

int starved_calls = 0;
// The key must be in the buffer before this returns 1, since the waiting read then finds it there.
int feed_escape() {
  ++starved_calls;
  keyboard_inject(27, 1);
  return 1;
}

TEST_F(KeyboardTest, HeadlessReadWithNothingToReadAsksTheStarvedHandler) {
  starved_calls = 0;
  // Without this hook the read below would end the program, as the next test shows.
  keyboard_starved_set_hook(feed_escape);
  // Taken before the read, which moves the virtual clock while it waits. At the PC timer's 18.2
  // ticks a second a day is about 1572480 ticks, so the limit checked below lies a little under a
  // day.
  const uint32_t before = clock_ticks();
  bios_key k = keyboard_read();
  EXPECT_EQ(k.character, 27);
  EXPECT_EQ(starved_calls, 1);
  // A day of virtual waiting went by, in no time.
  EXPECT_GT(clock_ticks() - before, 1500000u);
}

TEST_F(KeyboardTest, HeadlessReadWithNothingToReadEndsTheProgram) {
  // In this style the child process runs the test program anew instead of going on from a fork,
  // which also holds when threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The read does not return, so it runs in a child process; exit code 1 and the message are
  // checked from outside.
  EXPECT_EXIT(keyboard_read(), ::testing::ExitedWithCode(1), "No more input");
}

}  // namespace
