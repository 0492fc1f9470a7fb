// The Edit menu's commands on the screen: Undo, Offset, Rotate, mirror X
// and mirror Y with their forms, which show and take user coordinates
// (world value minus the user origin) with snapped default centres, and the
// check of the "Layers" field they share. The forms only gather values; the
// edits are edit_ops'. Owns nothing beyond the form tables of one call.
#pragma once

// U: reverses the last edit (again on a second U); "can't undo" when there
// is none. 1 when the viewer must redraw.
int undo_command();
// O, R, X / Y: the form, then the edit. Each first drops the marks and
// counts the work as edited. 1 when the viewer must redraw: the edit was
// made, or marks were dropped; 0 when nothing changed on the screen.
int offset_command();
int rotate_command();
int mirror_command(int axis);  // 0 mirror X, 1 mirror Y

// The check of the "Layers" field: the text applied to the layers enabled
// for editing (hidden layers never are), the panel redrawn. Returns 0: the
// field is accepted.
int edit_layers_check();
