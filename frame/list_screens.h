// The screens the aperture lists and the drill rack open from inside their
// operations: the file-name, number and radius questions, the editors, and
// the settling of an overwrite once the data says whether its write
// succeeded. Also what every list and rack command does afterwards: the
// configuration's names follow the slots and a redraw is asked for.
#pragma once

// Installs the aperture list and drill rack screens of motarnex.
void install_list_screens();

// The configuration's name of list `set` (or of the rack), the one loaded
// with it, follows the slot after a command changed it: the file's name,
// nothing for a list or rack made in memory or a slot without a list.
void list_name_to_config(int set);
void rack_name_to_config();

// After a command changed what a list or the rack draws: the layers
// attached were marked stale by the data; the viewer redraws.
void list_redraw_needed();

// The system's display units (inch, mm or mil) for new lists and racks.
int list_system_units();
