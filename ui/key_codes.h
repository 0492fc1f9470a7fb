// The 16-bit key codes every screen reads: characters, minus the scan code
// for keys without a character, and the pseudo-keys of the mouse, the menus
// and keystroke files. Only names; the reader (ui/key_reader.h) makes them.
#pragma once

#include <cstdint>

typedef int16_t key_code;

enum key_code_value : int {
  KEY_NONE = 0,
  KEY_CTRL_C = 3,  // the DOS-shell key by default
  KEY_BACKSPACE = 8,
  KEY_TAB = 9,
  KEY_ENTER = 13,
  KEY_ESC = 27,
  KEY_SPACE = 32,
  KEY_CTRL_U = 21,
  KEY_CTRL_X = 24,
  KEY_CTRL_Y = 25,
  KEY_CTRL_BACKSPACE = 127,

  KEY_POPUP = 128,        // pop up the attached menu
  KEY_CANCEL = 129,       // middle button inside menus
  KEY_NEXT_CHOICE = 130,  // right button inside choice fields
  KEY_CTRL_I = 131,       // 9 from a key other than Tab
  KEY_CTRL_H = 132,       // 8 from a key other than Backspace
  KEY_CTRL_M = 133,       // 13 from a key other than Enter
  KEY_MOTION = 134,       // mouse motion: pointer_dx, pointer_dy
  KEY_CAPTION = 135,      // keystroke files: a caption follows
  KEY_SNAPSHOT = 136,     // keystroke files: take a snapshot
  KEY_PAUSE = 137,        // keystroke files: a pause in ticks follows
  KEY_DRAG_LEFT = 138,
  KEY_DRAG_RIGHT = 139,
  KEY_DRAG_MIDDLE = 140,
  KEY_DRAG_END_LEFT = 141,
  KEY_DRAG_END_RIGHT = 142,
  KEY_DRAG_END_MIDDLE = 143,
  KEY_CTRL_ENTER = 159,  // 10 from the Enter key

  KEY_F1 = -59,
  KEY_F2 = -60,
  KEY_F3 = -61,
  KEY_F4 = -62,
  KEY_F5 = -63,
  KEY_F6 = -64,
  KEY_F7 = -65,
  KEY_F8 = -66,
  KEY_F9 = -67,
  KEY_F10 = -68,
  KEY_F11 = -133,
  KEY_F12 = -134,
  KEY_HOME = -71,
  KEY_UP = -72,
  KEY_PGUP = -73,
  KEY_LEFT = -75,
  KEY_RIGHT = -77,
  KEY_END = -79,
  KEY_DOWN = -80,
  KEY_PGDN = -81,
  KEY_INS = -82,
  KEY_DEL = -83,
  KEY_ALT_MINUS = -130,
  KEY_ALT_P = -25,
  KEY_CTRL_LEFT = -115,
  KEY_CTRL_RIGHT = -116,
  KEY_CTRL_END = -117,
  KEY_CTRL_PGDN = -118,
  KEY_CTRL_HOME = -119,
  KEY_CTRL_PGUP = -132,
};
