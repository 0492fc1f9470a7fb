// The keyboard of the PC stand-in, with the semantics of the PC keyboard
// BIOS: a buffer of keystrokes, each a character and a scan code as the
// enhanced BIOS read gives them, a "key waiting" test and a blocking read.
// It owns the buffer, the translation from physical keys and modifiers to
// BIOS keystrokes, and the Ctrl Break handler.
//
// The window presenter feeds physical keys through keyboard_press(); the
// character of a printable key comes from the user's keyboard layout (with
// the scan code of the US key in that place), characters outside CP437 are
// dropped. Tests and headless runs feed keystrokes with keyboard_inject(),
// keyboard_inject_text() or keyboard_press(). Not emulated: typing character
// codes with Alt and the numeric pad, the Pause key's halt.
#pragma once

#include <cstdint>

// One keystroke as the BIOS gives it. Keys without a character have
// character 0 (or 0xE0 for the grey keys of the enhanced keyboard, which the
// standard read turns into 0) and are known by their scan code.
struct bios_key {
  uint8_t character;
  uint8_t scan;
};

// Physical keys, named for the US layout of the PC keyboard.
enum pc_key {
  PC_KEY_NONE = 0,
  PC_KEY_A, PC_KEY_B, PC_KEY_C, PC_KEY_D, PC_KEY_E, PC_KEY_F, PC_KEY_G, PC_KEY_H,
  PC_KEY_I, PC_KEY_J, PC_KEY_K, PC_KEY_L, PC_KEY_M, PC_KEY_N, PC_KEY_O, PC_KEY_P,
  PC_KEY_Q, PC_KEY_R, PC_KEY_S, PC_KEY_T, PC_KEY_U, PC_KEY_V, PC_KEY_W, PC_KEY_X,
  PC_KEY_Y, PC_KEY_Z,
  PC_KEY_1, PC_KEY_2, PC_KEY_3, PC_KEY_4, PC_KEY_5, PC_KEY_6, PC_KEY_7, PC_KEY_8,
  PC_KEY_9, PC_KEY_0,
  PC_KEY_MINUS, PC_KEY_EQUALS, PC_KEY_LEFT_BRACKET, PC_KEY_RIGHT_BRACKET,
  PC_KEY_SEMICOLON, PC_KEY_APOSTROPHE, PC_KEY_GRAVE, PC_KEY_BACKSLASH,
  PC_KEY_COMMA, PC_KEY_PERIOD, PC_KEY_SLASH,
  PC_KEY_ESCAPE, PC_KEY_BACKSPACE, PC_KEY_TAB, PC_KEY_ENTER, PC_KEY_SPACE,
  PC_KEY_F1, PC_KEY_F2, PC_KEY_F3, PC_KEY_F4, PC_KEY_F5, PC_KEY_F6,
  PC_KEY_F7, PC_KEY_F8, PC_KEY_F9, PC_KEY_F10, PC_KEY_F11, PC_KEY_F12,
  // The grey cursor block of the enhanced keyboard.
  PC_KEY_INSERT, PC_KEY_DELETE, PC_KEY_HOME, PC_KEY_END, PC_KEY_PAGE_UP,
  PC_KEY_PAGE_DOWN, PC_KEY_UP, PC_KEY_DOWN, PC_KEY_LEFT, PC_KEY_RIGHT,
  // The numeric pad; KP_0-KP_9 and KP_PERIOD are the cursor keys without
  // Num Lock.
  PC_KEY_KP_0, PC_KEY_KP_1, PC_KEY_KP_2, PC_KEY_KP_3, PC_KEY_KP_4, PC_KEY_KP_5,
  PC_KEY_KP_6, PC_KEY_KP_7, PC_KEY_KP_8, PC_KEY_KP_9, PC_KEY_KP_PERIOD,
  PC_KEY_KP_DIVIDE, PC_KEY_KP_MULTIPLY, PC_KEY_KP_MINUS, PC_KEY_KP_PLUS,
  PC_KEY_KP_ENTER,
  PC_KEY_PRINT_SCREEN, PC_KEY_PAUSE,
  PC_KEY_COUNT
};

// Modifier bits of keyboard_translate and keyboard_press.
enum pc_modifier {
  PC_MOD_SHIFT = 1,
  PC_MOD_CTRL = 2,
  PC_MOD_ALT = 4,
  PC_MOD_NUM_LOCK = 8,
  PC_MOD_CAPS_LOCK = 16,
};

// The keystroke the BIOS stores for `key` with `modifiers`: 1 and *out set,
// or 0 when the combination gives no keystroke (Ctrl with a digit other
// than 2 and 6, a lone Pause, Print Screen, ...). Alt takes precedence over
// Ctrl, Ctrl over Shift, as on the PC. Pure: no state is touched.
int keyboard_translate(int key, int modifiers, bios_key* out);

// A physical key was pressed: Ctrl Pause (Ctrl Break) stores its keystroke
// (0/0) and runs the break handler; Ctrl C is a plain keystroke (3/0x2E, the
// DOS-shell key of the programs), not a break; Print Screen runs the
// print-screen key of the video module; everything else is translated and
// stored. Returns 1 when a keystroke was stored.
int keyboard_press(int key, int modifiers);
// Stores one keystroke at the end of the buffer; a full buffer (255
// keystrokes) drops it and returns 0, as the BIOS does (without its beep).
int keyboard_inject(uint8_t character, uint8_t scan);
// Stores each byte of a CP437 string with the scan code of the key that
// types it on the US layout (0 for characters no key types).
void keyboard_inject_text(const char* text);

// Whether a keystroke is waiting (after letting the presenter deliver its
// events). The standard test skips keystrokes that only the enhanced
// keyboard has (F11, F12, Alt with cursor keys, ...), removing them from the
// buffer, as the standard BIOS service does.
int keyboard_key_waiting();
int keyboard_key_waiting_standard();
// Takes the next keystroke, waiting for one: the enhanced read (grey keys
// with character 0xE0, F11 and F12, ...) and the standard read (grey keys
// with character 0, keys of the enhanced keyboard skipped).
bios_key keyboard_read();
bios_key keyboard_read_standard();
// The scan code the key that types `character` gives on the US layout
// (0 when none does), as keyboard_inject_text uses.
uint8_t keyboard_scan_of_character(uint8_t character);

// Ctrl Break: the handler runs for Ctrl Pause in the window and for SIGINT
// (Ctrl C on the terminal). Each leaves the keystroke 0/0 in the buffer as
// Ctrl Break does on the PC (for SIGINT it appears at the next look at the
// buffer). Ctrl C in the window is no break. Like the PC's break interrupt
// it may run asynchronously, from a signal handler: it must only do what is
// safe there (count a break in an atomic counter, set a flag). Returns the
// previous handler; null removes the handler, and SIGINT has its usual
// effect (ending the program) again.
typedef void (*keyboard_break_handler)();
keyboard_break_handler keyboard_break_set_hook(keyboard_break_handler handler);
int keyboard_break_hook_is_set();

// Headless, nobody can type: when the program waits for a key while the
// buffer is empty and it has waited a day of virtual time since the last
// keystroke (far longer than any scripted pause), the starved handler runs.
// It returns 1 when it has supplied input (the program goes on), 0 to give
// up. Without a handler, or when it gives up, the program writes
// "No more input: ..." on standard error and ends with exit code 1.
typedef int (*keyboard_starved_handler)();
keyboard_starved_handler keyboard_starved_set_hook(keyboard_starved_handler handler);
int keyboard_starved_hook_is_set();

// Empties the buffer, removes the break and starved handlers.
void keyboard_reset();
