// Pop-up menus and menu bars built from static item tables: the label with
// its {hot} markup, the help line and the key of every item. The table is
// drawn as a framed list, maps a typed key to its item and documents it.
// Owns the item formats, the label markup and key names, and the menu loops.
#pragma once

#include <cstdint>

struct menu_item {
  const char* label;  // "\" first: a separator above; {..}: hot parts
  const char* help;   // shown in the help line while the item is selected
  int16_t key;        // the key code that chooses the item
};

struct bar_item {
  const char* label;   // its first letter is its hot key
  const char* help;
  int16_t opens_at_once;
  int (*action)(int column);  // returns a key code; column: where a pull-down opens
};

// The results of menu_choose besides an item index.
enum {
  MENU_CANCELLED = -1,
  MENU_LEFT = -75,
  MENU_RIGHT = -77,
};

// Index of the chosen item, MENU_CANCELLED, MENU_RIGHT or MENU_LEFT. With
// *window == -1 a window is opened at text row, column and its handle stored
// back (a handle no longer open counts as -1); otherwise that window is
// redrawn. The caller closes the window.
// `selected` (outside 0..count-1: 0) is the item selected at first. With
// `stay` Left, Right, Tab, Shift Tab and horizontal mouse motion never
// leave the menu; without it they give MENU_LEFT / MENU_RIGHT. A typed key
// (letters in either case) chooses the last item with that key at once.
// The input context is saved and restored around the loop, in which the
// middle button cancels.
int menu_choose(const menu_item* items, int count, int* window, int selected, int row,
                int column, int stay);

// Where menu_bar draws: text row 0 across the whole width, or (any other
// value that is not an open window) nowhere; a window handle puts the bar
// on the first row of that window's interior.
enum { MENU_BAR_TOP = -1, MENU_BAR_NOWHERE = -2 };

// The bar runs until Esc: it then stores the current item, and calls
// on_escape (going on afterwards) or returns when on_escape is null. An
// item runs its action when Enter or its first letter is typed, or as soon
// as it becomes current when it opens at once; the action's answer is taken
// as a typed key (MENU_RIGHT from a pull-down moves the bar on), 0 (or -1)
// as nothing. `right_text` (may be null, may hold {hot} parts) is shown at
// the right end of the bar.
void menu_bar(const bar_item* items, int count, int* current, const char* right_text,
              void (*on_escape)(), int area);
// The bar on text row 0 across the whole width, in the menu role.
void menu_bar_top(const bar_item* items, int count, int* current, const char* right_text);
// The bar in a window one row below the help line, closed when it returns.
void menu_bar_window(const bar_item* items, int count, int* current);

// The text to draw for an item: its label when it holds "{", else the label
// with its key marked. `buffer` holds at least MENU_LABEL_SIZE bytes.
enum { MENU_LABEL_SIZE = 160 };
const char* menu_render_label(const menu_item* item, char* buffer);
// The label of the last item whose key is `key`, without a leading "\", or "".
const char* menu_label_for_key(const menu_item* items, int count, int key);

// Attaches a pop-up menu to the current screen (null or 0 detaches): the
// middle button and Ctrl M then pop it up and deliver the chosen item's key.
void menu_attach(const menu_item* items, int count);
// The key of the item chosen from `items` popped up at text row 2, column
// 2 (Left and Right stay in it), or 0 when it was cancelled; its window is
// closed again. The key reader's pop-up.
int menu_pop(const menu_item* items, int count);
// menu_pop of the attached menu; 0 when none is attached.
int menu_pop_attached();

// A label at the cursor: the parts outside braces in `role`, those inside in
// `hot_role`, then blanks up to `width` characters.
void menu_draw_text(const char* text, int width, int role, int hot_role);
// A horizontal line across `width` characters at the cursor.
void menu_separator(int width);

// Test support: no menu attached.
void menus_reset();
