// Copy and Copy NC of the Layers menu: merging the pads and traces of source
// layers into a destination layer at their absolute positions, and for Copy
// NC turning apertures into drill tools through the list's tool numbers and
// the drill rack. Owns the remembered Pads/Traces choices of both commands.
// The forms only gather the parameters and call copy_layers_run.
#pragma once

#include <string>

#include "data/layer_table.h"

extern const char* const TXT_NOTHING_COPIED;      // "Nothing copied"
extern const char* const TXT_MIXED_LISTS;         // "combining layers using different aperture lists"
extern const char* const TXT_TOOL_NOT_IN_RACK;    // "Tool T%02d is not in the drill rack"

// Which kinds a command copies; kept between uses, separately for Copy and
// Copy NC. At start Copy has Yes/Yes, Copy NC Yes/No.
struct copy_choices {
  int pads;    // 1 Yes, 0 No
  int traces;
};
// The remembered choices of Copy (to_nc 0) or Copy NC (1); the form edits
// them in place.
copy_choices& copy_remembered(int to_nc);

// The form's defaults: the first layer (0-based) that holds no data, or the
// last layer when all do.
int copy_default_destination();
// The check of the "Destination" field: a layer number 1-35 as typed; any
// other value becomes 35.
int copy_destination_check(long typed);

// The destination's name after a copy: "(" + `source_name` without its
// extension, cut to 44 characters, and the extension "NC)" for Copy NC,
// "MIX)" when more than one layer contributed, else "CPY)": BOARD.GBR gives
// "(BOARD.CPY)".
std::string copy_destination_name(const std::string& source_name, int to_nc, int mixed);

// The Ctrl Break poll of a running copy (checked after every block): non-zero
// when a break is pending. Null: a copy is never broken.
void copy_break_set_hook(int (*break_pending)());
int copy_break_hook_is_set();

// Copies the selected layers (`sources[i]` for layer i, 0-based) into
// `destination` (0-based), pads and/or traces, as Copy (to_nc 0) or Copy NC
// (1). A destination holding data is merged into when it is also a source,
// else the release question decides (Yes releases, No merges, Esc cancels).
// Deleted and suppressed records, and records whose aperture is invisible,
// are not copied; deleted records of every layer are purged first. Returns
// the number of items stored, or -1 when cancelled, when neither kind is
// chosen, when nothing was copied ("Nothing copied") or when the copy
// stopped (a missing aperture set, a failed store, Ctrl Break); what was
// stored before a stop stays in the destination, which is then named and
// flagged as after a whole copy. Copy NC attaches the destination to the
// drill rack (the items of a source on the rack keep their positions); a rack
// it has to make takes the display `units`.
long copy_layers_run(const bool sources[LAYER_COUNT], int destination, int pads, int traces,
                     int to_nc, int units);

// Makes sure the drill rack has an entry for every tool number the aperture
// list of `layer` uses. 0 the rack covers them (grown when needed, after
// "Tool T%02d is not in the drill rack" unless `quiet`: a new rack is named
// "UNTITLED" and takes `units`); 1 the list uses no tools; -1 no memory (or a
// tool number above what a rack can hold) after its message.
int ensure_rack_for_tools(int layer, int quiet, int units);

// Test support: the choices as at start, no break hook.
void copy_layers_reset();
