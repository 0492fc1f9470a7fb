// The aperture list editor: a window of the list's entries, one line each,
// in which the cursor moves over the columns drill, R90, code, type and
// dimensions and each is typed in place, with the type keys (Shift and Alt
// function keys) and its menu (Add, Remove, Sort, R90, Invisible, Units,
// drill rack, Jump, Print). In inspection mode every change is refused.
// Owns the editor's state while it is open.
#pragma once

// The editor on list `set`; `editable` 0 is inspection only. On leaving,
// when anything changed, the attached layers are marked stale and a redraw
// is asked for.
void aperture_editor(int set, int editable);

extern const char* const TXT_INSPECTION_ONLY;  // "Inspection only - use Edit to change"
