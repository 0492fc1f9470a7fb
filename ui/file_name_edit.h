// The one entry every file name the user gives goes through: the name
// edited in place with F10 for the directory picker, blanks removed, the
// default extension added, devices recognised, and an existing file
// settled at once (required, overwritten after a question, or appended
// to). Owns the prompt's row alternation.
//
// An agreed overwrite moves the old file aside (ui/file_overwrite.h): the
// caller that writes the name then calls file_overwrite_commit when its
// write succeeded and file_overwrite_abandon when it did not.
#pragma once

// Modes: what the name must be.
enum file_name_mode {
  FILE_MUST_EXIST = 1,     // an existing file
  FILE_TO_WRITE = 0,       // a file to write; an existing one only after "overwrite?"
  FILE_WRITE_OR_APPEND = -1,  // a file to write or append to; for an existing one the user chooses
  FILE_ANY_NAME = -2,      // any name; it takes the default extension when that file exists
};

extern const char* const TXT_CANNOT_FIND_FILE;  // "cannot find file \"%s\""
extern const char* const TXT_OVERWRITE_APPEND;  // "\"%s\" already exists! Press %c to overwrite, %c to append:"
extern const char* const TXT_OVERWRITE;         // "\"%s\" already exists! Do you want to overwrite it? "
extern const char* const TXT_IS_FOLDER;         // "\"%s\" is a directory"
extern const char* const TXT_NO_FOLDER;         // "cannot find the folder of \"%s\""
extern const char* const TXT_CANNOT_OVERWRITE;  // "cannot overwrite \"%s\": %s"
extern const char* const TXT_DIR_MENU_HELP;     // "Select filename from a directory"

// Edits `name` (room for `width` + 1 bytes) at (row, column) of the screen
// in `width` characters, ended by F10 or one of the zero-terminated
// `exit_keys` (besides Esc and Ctrl Enter); the ending key goes to `key`.
// 1 the name is accepted; 0 it is to be edited again (`key` 0 after
// Enter); -1 cancelled, the old name back.
int file_name_edit(int row, int column, char* name, const char* extension, int mode, int width,
                   const int* exit_keys, int* key);
// The same with the name shown in `view` columns of the screen (paged when
// the name is longer) and edited in colour role `role`.
int file_name_edit_view(int row, int column, char* name, const char* extension, int mode, int width, int view,
                        int role, const int* exit_keys, int* key);

// Asks for a file name in a window of its own titled `title` ":" (rows
// 7-10 and 5-8 by turns), with "Dir" (F10) and "Cancel" (Esc) on the
// pop-up menu, until a name is accepted (1) or the user cancels (-1).
// `name` has room for `size` bytes.
int file_name_prompt(char* name, int size, const char* title, const char* extension, int mode);

// Test support: the next prompt on rows 7-10.
void file_name_reset();
