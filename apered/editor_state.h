// The state of shapewright's editor that outlives one command: the
// description text and its undo buffer, the current file name, the edited
// flag, the editor cursor and the merge length. Owns `editor_state`.
#pragma once

#include "apered/description_file.h"

enum {
  CURRENT_FILE_SIZE = 52,  // 51 characters and the NUL
  // The text, its NUL and the room the scanner's end mark needs.
  DESCRIPTION_BUFFER_SIZE = DESCRIPTION_LIMIT + 2,
};

struct editor_state_record {
  char description_text[DESCRIPTION_BUFFER_SIZE] = {};
  char undo_text[DESCRIPTION_BUFFER_SIZE] = {};
  char current_file[CURRENT_FILE_SIZE] = {};
  int text_edited = 0;   // the editor ran since the last successful Save
  int edit_cursor = 0;   // the editor's cursor position in the text
  int merge_length = 0;  // the text length Merge appends after
};
extern editor_state_record editor_state;

// Copies `name` into current_file, cut to 51 characters.
void editor_set_current_file(const char* name);
// Length of the description text.
int description_length();

// Test support: empty text, no name, nothing edited.
void editor_state_reset();
