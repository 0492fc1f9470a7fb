// The drill rack editor: a window of the rack's drills, one line each, the
// diameter under the cursor typed in place, and its menu (Add, Remove,
// Invisible, Units, Jump, Print). Also the picker the aperture list editor
// opens on its drill column. Owns the editor's window while it is open.
#pragma once

// The editor on the current rack from `start_position` (0-based). With
// `pick` the drills are only looked at and Enter picks one: its position
// comes back, -1 for Esc. Otherwise the position the cursor was left on.
// Without a rack: "No drill rack loaded" and `start_position` (or -1 when
// picking).
int rack_editor(int start_position, int pick);
