// SDL scan codes (positions on the keyboard, independent of the layout) to
// the keys of the PC keyboard.
#include <SDL.h>

#include "platform/keyboard.h"
#include "platform/sdl_window.h"

// Turns a key position reported by SDL into the matching PC key. Letters, digits and function keys
// are runs of consecutive codes and are mapped by offset; the other positions are looked up one by
// one in the switch. The result depends on the argument alone, with no state kept. key_down() in
// the window presenter calls it first for each key press and ignores the press when it gets
// PC_KEY_NONE.
int sdl_pc_key(int scancode) {
  // The offset works only while the PC_KEY_ letters stay consecutive and in A to Z order:
  // SDL_SCANCODE_C is 2 past A, so it gives PC_KEY_A + 2.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return PC_KEY_A + (scancode - SDL_SCANCODE_A);
  // SDL numbers the digits as they lie on the keyboard, 1 to 9 and then 0, so 0 is the end of the
  // range and gives PC_KEY_1 + 9. The PC_KEY_ digits must keep that order.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
    return PC_KEY_1 + (scancode - SDL_SCANCODE_1);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return PC_KEY_F1 + (scancode - SDL_SCANCODE_F1);
  switch (scancode) {
    case SDL_SCANCODE_MINUS: return PC_KEY_MINUS;
    case SDL_SCANCODE_EQUALS: return PC_KEY_EQUALS;
    case SDL_SCANCODE_LEFTBRACKET: return PC_KEY_LEFT_BRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return PC_KEY_RIGHT_BRACKET;
    case SDL_SCANCODE_SEMICOLON: return PC_KEY_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return PC_KEY_APOSTROPHE;
    case SDL_SCANCODE_GRAVE: return PC_KEY_GRAVE;
    case SDL_SCANCODE_BACKSLASH: return PC_KEY_BACKSLASH;
    // The two extra positions of ISO keyboards share the backslash key, so the mapping cannot be
    // reversed.
    case SDL_SCANCODE_NONUSBACKSLASH: return PC_KEY_BACKSLASH;
    case SDL_SCANCODE_NONUSHASH: return PC_KEY_BACKSLASH;
    case SDL_SCANCODE_COMMA: return PC_KEY_COMMA;
    case SDL_SCANCODE_PERIOD: return PC_KEY_PERIOD;
    case SDL_SCANCODE_SLASH: return PC_KEY_SLASH;
    case SDL_SCANCODE_ESCAPE: return PC_KEY_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return PC_KEY_BACKSPACE;
    case SDL_SCANCODE_TAB: return PC_KEY_TAB;
    case SDL_SCANCODE_RETURN: return PC_KEY_ENTER;
    case SDL_SCANCODE_SPACE: return PC_KEY_SPACE;
    case SDL_SCANCODE_INSERT: return PC_KEY_INSERT;
    case SDL_SCANCODE_DELETE: return PC_KEY_DELETE;
    case SDL_SCANCODE_HOME: return PC_KEY_HOME;
    case SDL_SCANCODE_END: return PC_KEY_END;
    case SDL_SCANCODE_PAGEUP: return PC_KEY_PAGE_UP;
    case SDL_SCANCODE_PAGEDOWN: return PC_KEY_PAGE_DOWN;
    case SDL_SCANCODE_UP: return PC_KEY_UP;
    case SDL_SCANCODE_DOWN: return PC_KEY_DOWN;
    case SDL_SCANCODE_LEFT: return PC_KEY_LEFT;
    case SDL_SCANCODE_RIGHT: return PC_KEY_RIGHT;
    case SDL_SCANCODE_KP_0: return PC_KEY_KP_0;
    case SDL_SCANCODE_KP_1: return PC_KEY_KP_1;
    case SDL_SCANCODE_KP_2: return PC_KEY_KP_2;
    case SDL_SCANCODE_KP_3: return PC_KEY_KP_3;
    case SDL_SCANCODE_KP_4: return PC_KEY_KP_4;
    case SDL_SCANCODE_KP_5: return PC_KEY_KP_5;
    case SDL_SCANCODE_KP_6: return PC_KEY_KP_6;
    case SDL_SCANCODE_KP_7: return PC_KEY_KP_7;
    case SDL_SCANCODE_KP_8: return PC_KEY_KP_8;
    case SDL_SCANCODE_KP_9: return PC_KEY_KP_9;
    case SDL_SCANCODE_KP_PERIOD: return PC_KEY_KP_PERIOD;
    case SDL_SCANCODE_KP_DIVIDE: return PC_KEY_KP_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return PC_KEY_KP_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return PC_KEY_KP_MINUS;
    case SDL_SCANCODE_KP_PLUS: return PC_KEY_KP_PLUS;
    case SDL_SCANCODE_KP_ENTER: return PC_KEY_KP_ENTER;
    case SDL_SCANCODE_PRINTSCREEN: return PC_KEY_PRINT_SCREEN;
    case SDL_SCANCODE_SYSREQ: return PC_KEY_PRINT_SCREEN;
    case SDL_SCANCODE_PAUSE: return PC_KEY_PAUSE;
    case SDL_SCANCODE_CANCEL: return PC_KEY_PAUSE;  // Break on some layouts
    // Shift, Ctrl and Alt end here too; their state reaches key_down() through the event's
    // modifier bits instead.
    default: return PC_KEY_NONE;
  }
}
