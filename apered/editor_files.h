// Where the editor meets the toolkit's file-name entry, its multiple-file
// picker and its aspect calibration: the Files commands and the view call
// only these, so the toolkit's dialogs are connected in this one place.
#pragma once

enum {
  EDITOR_NAME_SIZE = 52,     // a file name of 51 characters and its NUL
  MERGE_MAX_FILES = 20,
  FILE_MODE_EXISTING = 1,    // an existing file is required
  FILE_MODE_NEW = 0,         // a file to write; an existing one only after a yes
};

// Asks for a file name, edited in `name` itself (EDITOR_NAME_SIZE bytes),
// with the default extension and the mode: 1 accepted (for writing, an
// existing file has been agreed to and deleted), -1 cancelled.
int editor_file_name_prompt(char* name, const char* title, const char* extension, int mode);

// Lets the user choose up to `max_count` files with the default extension;
// the names go to names[0..]. The number chosen.
int editor_pick_files(char (*names)[EDITOR_NAME_SIZE], int max_count, const char* extension);

// The aspect calibration of the display (Ctrl A in the view): 1 when a
// ratio was set, 0 when cancelled.
int editor_aspect_calibrate();
