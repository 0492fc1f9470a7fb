// The drill rack: the one table of tool diameters that NC layers are drawn
// with (aperture set T). Owns the rack's file name, its .RCK loading (with
// the upgrade of the older layout) and saving, its creation and growth, and
// the editing operations the Drills menu and the rack editor call. The rack
// image itself is the set image of RACK_SET (data/aperture_sets.h).
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr int RACK_OLD_VERSION = 325;     // entries of 6 bytes
inline constexpr int RACK_OLD_ENTRY_SIZE = 6;
inline constexpr int RACK_NAME_SIZE = 51;        // 50 characters and the NUL

extern const char* const TXT_NO_RACK;            // "No drill rack loaded"
extern const char* const TXT_RACK_FULL;          // "rack is full"
extern const char* const TXT_RACK_CHANGED;       // "The drill rack has been changed! ..."
extern const char* const TXT_LOAD_RACK_PROMPT;   // "Load rack file"
extern const char* const TXT_SAVE_RACK_PROMPT;   // "Filename for saving this rack"
extern const char* const TXT_NEW_RACK_PROMPT;    // "How many drills are in this new rack?"
extern const char* const TXT_REMOVE_DRILL;       // "Remove this drill - are you sure?"
extern const char* const TXT_LAST_DRILL;         // "you will need at least one drill"
extern const char* const TXT_RACK_HEADING;       // " Code Diameter"
extern const char* const RACK_FILE_EXTENSION;    // "RCK"

// The screens the rack operations open. The toolkit installs them; without
// one, a file name question keeps the name it was preset to, the number
// question is answered with Esc and the editor returns at once.
struct drill_rack_screens {
  // `name` (of `size` bytes) is preset and receives the answer; 1 entered,
  // -1 Esc.
  int (*ask_file_name)(const char* prompt, const char* extension, char* name, int size);
  // 1 entered (in *value), -1 Esc.
  int (*ask_number)(const char* prompt, long* value);
  // The rack editor on the current rack: the tool picked with Enter, else
  // the position left.
  int (*edit)(int start_position);
  // After the rack was written under a name asked through ask_file_name:
  // `ok` 1 written, 0 the write failed (its message shown).
  void (*file_written)(const char* name, int ok);
};
void drill_rack_screens_set_hook(const drill_rack_screens* screens);
// Whether any member is set.
int drill_rack_screens_hook_is_set();

// The rack image (header and entries as in the file), null without a rack.
uint8_t* drill_rack();
int drill_rack_count();        // 0 without a rack
int drill_rack_changed();      // the status byte is set
const char* drill_rack_name(); // "" before any rack was named
void drill_rack_set_name(const char* name);  // cut to 50 characters

// Installs `image` (allocated with alloc_memory) as the rack, freeing the
// one it replaces without asking; null frees the rack. Layers drawn with
// the rack keep their tool positions and recompute their extents.
void drill_rack_install(uint8_t* image);
void free_drill_rack();

// .RCK files (extension "RCK" added when the name has none). Loading asks
// the save question first: 1 loaded, 0 failed (after its message; no rack
// is left), -1 cancelled by the save question (the old rack stays). The
// rack takes the file's name either way.
int load_drill_rack(const char* file_name);
// Writes the rack under `file_name` and clears its status byte; the rack
// takes the name. 1, or 0 after its message (the status byte stays).
int save_drill_rack_as(const char* file_name);
// The rack image as memory holds it (version 628, header and entries, the
// changed byte and invisible marks as they are), read from an open stream at
// its position, as the work file holds it: not installed, null after 'error
// reading "%s"' (a short read), '"%s" is not a valid %s file' (another
// version, or a count outside 1-254) or "out of memory". `stream_name` is
// the name the messages show.
uint8_t* read_drill_rack_stream(FILE* stream, const char* stream_name);
// Writes the rack image to an open stream: 1, or -1 without a rack or on a
// short write (no message: the caller names its file).
int write_drill_rack_stream(FILE* stream);
// The Drills menu's Save: "No drill rack loaded" without a rack, else the
// name is asked (preset to the rack's) and the rack written. 1 saved, 0
// failed, -1 cancelled.
int save_drill_rack();
// Before the rack is replaced or freed: the save question when it has
// changed; Yes saves it. -1 cancelled (Esc, or a save that was cancelled or
// failed), else 1. The rack stays either way: whoever replaces or frees it
// does so itself, so a quit cancelled at a later question loses nothing.
int ask_save_rack_if_changed();

// A rack of `count` drills, each of type Drill, diameter 0 and `units`,
// named "UNTITLED" and marked changed, replacing the current one without
// asking. 1 made; 0 for a count below 1; -1 after "rack is full" (255 or
// more) or "out of memory".
int create_drill_rack(int count, int units);
// The Drills menu's New: the save question, then the number of drills
// (asked again after "rack is full"); a number below 1 (or Esc) keeps the
// rack there was. Then the editor opens. 1 made, 0 not, -1 cancelled.
int new_drill_rack(int units);
// The Drills menu's Load: the save question, the file name (preset to the
// rack's) and the load. As load_drill_rack.
int load_drill_rack_asking();
// The rack editor: "No drill rack loaded" without a rack (the start position
// comes back), else the editor screen's result.
int edit_drill_rack(int start_position);

// Growth while reading NC data: the rack is made (named "UNTITLED", in
// `units`) or extended to `tools` entries, each new one of type Drill,
// diameter 0 and `units`, and marked changed. Asks and shows nothing.
enum { RACK_GROWN = 1, RACK_NOT_GROWN = 0, RACK_GROW_FULL = -1, RACK_GROW_NO_MEMORY = -2 };
int drill_rack_grow(int tools, int units);

// Editing (positions are 0-based; every change sets the status byte and
// makes the layers drawn with the rack recompute their extents).
// Inserts a new drill at `position` (0 ... count): 1, or 0 after "rack is
// full" (254 drills) or "out of memory".
int rack_insert_drill(int position, int units);
// "Remove this drill - are you sure?"; Yes removes it and the following
// drills move up. The last drill cannot go ("you will need at least one
// drill"). 1 removed, 0 not, -1 Esc.
int rack_remove_drill(int position);
// `value` in the rack's units; stored (rounded to whole nanometres) only
// when it differs from the shown value by at least 0.0001. 1 changed.
int rack_set_diameter(int position, double value);
// A diameter in nanometres, as a data file gives it (no rounding to the
// rack's units), with `units` as the entry's units. 1 changed, 0 the same
// diameter, a position out of range or a negative size.
int rack_put_diameter(int position, int32_t nm, int units);
// Sets or clears the invisible mark of each listed position (out-of-range
// ones are skipped). Returns how many changed.
int rack_set_invisible(const int* positions, int n, int invisible);
int rack_is_invisible(int position);
// Display units inch -> mm -> mil -> inch; the diameters do not change.
void rack_cycle_units();
// One editor line: "T%-3d %-6.*f%s %s" (tool, diameter in the rack's units,
// unit suffix, "*" for an invisible drill). "" when out of range.
void rack_editor_line(int position, char* out, int size);
// The editor lines to a printable file: the heading, then one line per
// drill. 1, or 0 when writing failed.
int print_drill_rack(FILE* out);

// Test support: no rack, no name, no screens (the image is freed).
void drill_rack_reset();
