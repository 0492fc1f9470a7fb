// Where the program frame meets the viewer: the configuration values the
// viewer works with are copied into its records before it runs and back
// into the configuration afterwards (the viewer never reads the
// configuration itself), and the Layers menu's View and the Configure
// menu's bed form go through here.
#pragma once

// The configuration's display, grid, drawing, bed and user-origin values
// into the viewer's records.
void viewer_settings_load();
// And back into the configuration.
void viewer_settings_store();

// Layers -> View: the viewer, with the initial view recomputed when a
// reset is pending (the flag is cleared after a normal return). 1 after a
// normal exit, 0 when the viewer could not be entered.
int layers_view();
// Configure -> Bed Size: the viewer's bed form on the configuration's bed.
// 1 when the bed changed (the next viewer entry recomputes its view).
int config_bed_form();
// The viewer's F6: the work saved with the configuration holding what the
// viewer changed so far.
int viewer_save_work_command();
