// The line editor every typed value goes through: one row or several rows
// of a text buffer edited in place, with insert and overwrite, the old text
// offered as a selection, undo of a deletion, forced upper case, character
// classes and exit keys. Owns the insert-mode switch.
#pragma once

// Which characters an editor accepts.
enum line_edit_class {
  EDIT_ANY = 0,        // every printable character
  EDIT_SIGNED = 1,     // digits, "-" at the first position
  EDIT_REAL = 2,       // digits, "-" at the first position, "."
  EDIT_DIGITS = 3,     // digits
  EDIT_HEX = 4,        // digits and A-F (letters forced to upper case)
  EDIT_FILE_NAME = 5,  // printable characters but the blank and " * < > ? |
};

// The help line while a deleted text can be put back.
extern const char* const TXT_UNDO_DELETE;  // "press CtrlX to undo delete"

// Edits `buffer` (room for |max_length| + 1 bytes) at (row, column) of the
// screen (-1: the text cursor's row or column) and returns the key that
// ended the edit: one of the zero-terminated `exit_keys` (a lowercase letter
// is compared in upper case), Esc or Ctrl Enter.
// - max_length < 0 forces letters to upper case (so does EDIT_HEX).
// - `undo_buffer` (room for |max_length| + 1 bytes, or null) keeps the text
//   Ctrl X, Ctrl Y or Ctrl Backspace deleted, so that the next of these
//   keys puts it back.
// - `on_f10` (or null) is called with the cursor position for F10 when F10
//   is not an exit key; the input context is saved around the call, so it
//   may run dialogs of its own. It may change the buffer (a NUL then ends
//   the text).
// - `cursor` (in and out) is the text position of the cursor.
// - `role` is the colour role of the text; without `keep` the old text of
//   an editor in overwrite mode is shown in role 4 as a selection that the
//   first typed character replaces. `keep` also makes Ctrl Left / Right
//   move by words (to the next blank or comma).
// - `width` < |max_length| cuts the text into view rows of `width`
//   characters, of which `rows` are shown from (row, column).
// - `before_key` (or null) is called with the cursor position before each
//   key is read; the screen cursor is put back afterwards.
int line_edit(int row, int column, char* buffer, char* undo_buffer, int max_length, const int* exit_keys,
              void (*on_f10)(int cursor), int char_class, int* cursor, int role, int keep, int rows,
              int width, void (*before_key)(int cursor) = nullptr);

// line_edit on one row exactly |max_length| wide, colour role 3, cursor at
// the start, no undo.
int edit_text(int row, int column, char* buffer, int max_length, const int* exit_keys,
              void (*on_f10)(int cursor), int char_class);

// The insert-mode switch (off at the start), kept across editors.
int line_edit_insert_mode();
void line_edit_insert_mode_set(int on);

// Test support: overwrite mode.
void line_edit_reset();
