// Forms: a framed window with one labelled field per row, edited in place,
// built from a static table of field descriptors that point at the
// program's own variables. Owns the field descriptor, the form loop, the
// forms' pop-up menu and help texts, and the hook of the file-name entry.
#pragma once

#include <cstdint>

// Field kinds (bits 0-5 of `kind`) and what `value` points at.
enum form_field_kind {
  FIELD_TEXT = 0,           // char[|param| + 1]; param < 0: letters upper case
  FIELD_BYTE = 1,           // uint8_t; param: width (<= 0: zero-padded to -width)
  FIELD_WORD = 2,           // uint16_t; param as FIELD_BYTE
  FIELD_LONG = 3,           // int32_t; param as FIELD_BYTE
  FIELD_FLOAT = 4,          // float; param: integer digits x 10 + decimals
  FIELD_DOUBLE = 5,         // double; param as FIELD_FLOAT
  FIELD_CHOICE = 6,         // uint8_t index into `choices`; param: number of choices
  FIELD_CHOICE_WORD = 7,    // int16_t index; param as FIELD_CHOICE
  FIELD_FILE_EXISTING = 8,  // char[FILE_NAME_FIELD_SIZE]; `extension`: default extension
  FIELD_FILE_NEW = 9,       // as FIELD_FILE_EXISTING: a file to write
  FIELD_FILE_APPEND = 10,   // as FIELD_FILE_EXISTING: a file to write or append to
  FIELD_LENGTH = 11,        // int32_t nanometres; param: unit x 100 + integer digits x 10 + decimals
  FIELD_HEX = 12,           // uint16_t; param as FIELD_BYTE
  FIELD_DATE = 13,          // char[DATE_TEXT_SIZE] "dd/mm/yy hh:mm"
  FIELD_FILE_ANY = 14,      // as FIELD_FILE_EXISTING: any name (motarnex)
  FIELD_KIND_MASK = 0x3F,
  FIELD_PLAIN = 0x40,        // the value in colour role 0 instead of 3
  FIELD_RULE_BEFORE = 0x80,  // a separator row before the field
};

enum {
  FILE_NAME_FIELD_SIZE = 51,  // a file-name field: 50 characters and the NUL
  FILE_NAME_FIELD_WIDTH = 50,
};

struct form_field {
  void* value;
  uint8_t kind;
  int16_t param;
  const char* label;
  const char* help;  // null: the default help of the kind
  // Called before and after the field is edited; a non-zero answer redraws
  // the form (-1) or the field and keeps the cursor on it. `unit` is the
  // unit index for FIELD_LENGTH, whose check gets a double (the number in
  // that unit) instead of the variable, and -1 for the other kinds.
  int (*check)(void* value, int unit);
  const char* const* choices;     // FIELD_CHOICE, FIELD_CHOICE_WORD
  void (*on_f10)(void* value);    // F10 on the field, or null
  const char* extension;          // the file-name kinds: default extension
};

// The choices of a No/Yes field (FIELD_CHOICE with param 2).
extern const char* const NO_YES_CHOICES[2];

// Texts of the forms.
extern const char* const TXT_QUIT_HERE;      // "Quit here - are you sure?"
extern const char* const TXT_UNITS_HELP;     // "({Ctrl U} sets units)"
extern const char* const TXT_LIST_HELP;      // " (press {F10} for list)"
extern const char* const TXT_TIME_HELP;      // "(press {F10} for current time)"

// Opens the form window, edits the fields and closes it: -1 cancelled (or
// no window), 0 confirmed with nothing changed, 1 confirmed with a change.
// Fields left before Esc keep what was typed into them. Esc leaves at once.
int form_run(form_field* fields, int count, const char* title_format, ...) __attribute__((format(printf, 3, 4)));
// The window of a form at text row 3, its title formatted with "..."
// appended; form_open_tall leaves `extra_rows` more rows below the fields.
// The handle, or -1.
int form_open(form_field* fields, int count, const char* title_format, ...) __attribute__((format(printf, 3, 4)));
int form_open_tall(form_field* fields, int count, int extra_rows, const char* title_format, ...)
    __attribute__((format(printf, 4, 5)));
// Edits a form opened with form_open; with `confirm_quit` Esc asks "Quit
// here - are you sure?" first. Result as form_run (-1 for a window that
// holds no form of these fields).
int form_edit(int window, form_field* fields, int confirm_quit);
// The draw function of the form being edited for the scrolling list: the
// display row's field (or separator), or with `copy` its text.
void form_draw_field(int row, char* copy);

// The file-name entry of the file-name kinds: edits `name` at (row,
// column) in `width` characters with the default `extension` and the mode
// of the kind (8: 1, 9: 0, 10: -1, 14: -2) and gives the ending key in
// `key`. 1 accepted, 0 to be edited again (key 0 after Enter), -1 cancelled
// with the old name back. Without one installed the forms edit the name as
// a text (upper case, no blanks or wildcards).
typedef int (*form_file_name_hook)(int row, int column, char* name, const char* extension, int mode, int width,
                                   const int* exit_keys, int* key);
void form_file_name_set_hook(form_file_name_hook edit);
int form_file_name_hook_is_set();
form_file_name_hook form_file_name_hook_current();

// Test support: no hooks, no forms open.
void forms_reset();
