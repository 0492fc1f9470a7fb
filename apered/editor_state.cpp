// The state of shapewright's editor that outlives one command: the
// description text and its undo buffer, the current file name, the edited
// flag, the editor cursor and the merge length. Owns `editor_state`.
#include "apered/editor_state.h"

#include <cstdio>
#include <cstring>

editor_state_record editor_state;

void editor_set_current_file(const char* name) {
  std::snprintf(editor_state.current_file, sizeof editor_state.current_file, "%s", name ? name : "");
}

int description_length() {
  return static_cast<int>(strnlen(editor_state.description_text, DESCRIPTION_LIMIT));
}

void editor_state_reset() { editor_state = editor_state_record{}; }
