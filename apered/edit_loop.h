// The description edit loop: the line editor over the whole description in
// the four editor rows, a compile after every return from it, the shape
// drawn (or the view run after Enter), and the cursor put where the scanner
// stopped after a failed compile.
#pragma once

// "{ESC} for Files menu - {Enter} for zoom, grid, etc. - {CtrlEnter} for redraw"
extern const char* const TXT_EDIT_STATUS;

// Runs the loop until Esc; sets text_edited after every editor run.
void edit_description();

// Compiles the description; on failure the editor cursor goes to the
// scanner's position. 1 when the compile succeeded.
int compile_and_place();

// The editor rows drawn as the editor shows them (without the editor), for
// the rows around the editor cursor.
void editor_text_show();
