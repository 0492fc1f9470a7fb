// The ten aperture lists A-J: their file names, loading and saving .APR files
// (with the custom apertures they embed), and every operation of the
// Apertures menu and the list editor that is not a screen. Owns the list
// images installed in sets 0-9 (with their custom images) and the slot names.
// Screens (the slot grid, the editor, their prompts) only call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/aperture_records.h"

inline constexpr int APERTURE_LIST_NAME_SIZE = 51;  // a slot's file name, NUL included
inline constexpr int NEW_LIST_FIRST_CODE = 10;

// ---- Slots ----------------------------------------------------------------

// The list image of set 0-9 (null when not loaded; the rack is not a list).
uint8_t* aperture_list(int set);
// The slot's file name ("" when it has none); "UNTITLED" for a list made in
// memory.
const char* aperture_list_name(int set);
// Sets the slot's file name, cut to 50 characters.
void set_aperture_list_name(int set, const char* name);

// Frees the list and its custom images and marks every layer attached to it
// that holds data as extents-stale. The slot keeps its name. Asks nothing.
void release_aperture_list(int set);
// Installs `image` (allocated with alloc_memory, header and entries) as the
// list of `set`, releasing what was there; the attached layers become stale.
void install_aperture_list(int set, uint8_t* image);
// Every layer attached to `set` that holds data gets stale extents.
void mark_set_layers_stale(int set);

// Readers adding codes (find_aperture): grows list `set` to `new_count`
// entries, the new ones zero-filled, creating the list (named "UNTITLED", in
// `units`) when the slot has none. The header gets version 247 and the
// changed bit. The list image moves: look it up again with aperture_list().
// 1 done, 0 new_count is above 254 or not above the count, -1 no memory.
// Silent: the caller reports through its own channel.
int aperture_list_grow(int set, int new_count, int units);
// Appends one entry (grown as above); its position, -1 when there is no
// memory, -2 when the list already holds 254 entries. Silent.
int aperture_list_append(int set, const aperture_entry& entry, int units);

// ---- Files ----------------------------------------------------------------

// The screens the list operations open. The toolkit installs them; without
// one, a file name question keeps the name it was preset to (altered custom
// apertures are then not written, so that no original is overwritten), the
// number and length questions are answered with Esc and the editor returns
// at once.
struct aperture_list_screens {
  // `name` (of `size` bytes) is preset and receives the answer: a file to
  // write, so an existing one is overwritten only after asking. 1 entered,
  // -1 Esc.
  int (*ask_file_name)(const char* prompt, const char* extension, char* name, int size);
  // 1 entered (in *value), -1 Esc.
  int (*ask_number)(const char* prompt, long* value);
  // The form `title` ("Copy A to B") with its one length, "Adjust aperture
  // radii" ("negative value shrinks apertures"), in the system units: 1
  // entered (in nanometres, in *delta), -1 Esc.
  int (*ask_radius_change)(const char* title, int32_t* delta);
  // The list editor on `set` (`editable` 0: inspection only).
  void (*edit)(int set, int editable);
  // After a file named through ask_file_name was written: `ok` 1 written,
  // 0 the write failed (its message shown), so that the screen settles an
  // overwrite it agreed to.
  void (*file_written)(const char* name, int ok);
};
void aperture_list_screens_set_hook(const aperture_list_screens* screens);
// Whether any member is set.
int aperture_list_screens_hook_is_set();

// `name` with ".EXT" appended when its last path component has no dot;
// device names and empty names stay as they are.
void add_default_extension(char* name, size_t size, const char* extension);

// Loads the .APR file `file_name` (default extension "APR") into `set`, after
// ask_save_if_changed. The slot takes the name even when loading fails (the
// slot then has no list). 1 loaded, 0 failed after its message, -1 the save
// question was cancelled (the old list stays).
int load_aperture_list(int set, const char* file_name);
// Reads a list (header, entries, embedded custom images; versions 247-249)
// from an open stream at its current position into `set`, replacing what was
// there without asking; the slot is named `list_name`. Type bytes of version
// 247 are kept whole (invisible marks included); those of 248 and 249 keep
// their type only. The changed bit starts clear, the invisible summary
// follows the entries. Messages name `stream_name`, escaped. Used by
// load_aperture_list and by the work file. 1 or 0.
int read_aperture_list_stream(int set, FILE* stream, const char* stream_name,
                              const char* list_name);
// The same reading into a list image that is not installed (for
// install_aperture_list, or free_aperture_list_image): null after its
// message. With `keep_changed` the changed bit of the stream's header is
// kept (the work file holds lists as memory held them), else it starts
// clear.
uint8_t* read_aperture_list_image(FILE* stream, const char* stream_name, int keep_changed);
// Frees a list image that is not installed, with its custom images.
void free_aperture_list_image(uint8_t* image);
// Writes list `set` (version 247, header and entries, then the loaded custom
// images in position order) to an open stream. 1, or -1 on a short write
// (no message: the caller names its file).
int write_aperture_list_stream(int set, FILE* stream);
// Writes list `set` to `file_name` (opened "wb", default extension "APR").
// On success the slot takes the name and the changed bit is cleared; a short
// write shows "disk full or other error writing "%s"" and leaves the changed
// bit set. 1 or -1.
int write_aperture_list(int set, const char* file_name);
// "Filename for saving this aperture list" (the slot name is the preset),
// then write_aperture_list. 1 saved, -1 cancelled or failed (also when the
// set has no list).
int save_aperture_list(int set);
// The save question of every operation that replaces or frees a list: when
// the list is changed, '"%s" has been changed! Do you want to save it? '.
// Yes saves (a failed or cancelled save counts as Esc, so nothing is lost).
// The list stays loaded either way: a caller that goes on to replace or
// free it does so itself (load_aperture_list, unload_aperture_list and
// new_aperture_list do). -1 cancelled, 1 otherwise (also when there is
// no list or it is unchanged).
int ask_save_if_changed(int set);
// "Unload": the save question, then the list is released and the slot's name
// cleared. -1 cancelled, 1 done.
int unload_aperture_list(int set);

// "\nAperture Lists\n", "%s %s\n" for A-J, "(%s) %s %s\n" for the rack (T,
// "Drill Rack:", its name). 1, or -1 on a write error.
int write_aperture_list_names(FILE* out);
// The same appended to `file_name` (a file, or a device such as "PRN"), as
// lists are printed; "disk full or other error writing "%s"" on failure.
int print_aperture_list_names(const char* file_name);

// ---- Editing --------------------------------------------------------------

// D code of position p (0-based) of a new list of `count` positions: the
// 24-position wheel D10-D19, D70, D71, D20-D29, D72, D73 up to 24 positions,
// D10, D11, ... from 25 on.
int new_list_code(int count, int position);
// A new list of `count` positions replacing what `set` holds (the caller has
// asked the save question): 1 made (codes as above, R90 its own position,
// secondary code its D code, `units`, changed, named "UNTITLED"); 0 count
// above 254, after "Too many! (%d max)": ask again; -1 nothing made: count
// below 1 (a slot left without its list by the question gets its file
// loaded again; a list still there stays) or no memory.
int new_aperture_list_sized(int set, int count, int units);
// "New" (Edit on an empty slot): the save question, "How many positions in
// the new list?" (asked again after "Too many!"), the list, the editor.
// 1 made, 0 not, -1 cancelled by the save question.
int new_aperture_list(int set, int units);

// The R90 of a Rectangle or Oblong entry becomes the first entry with the
// same type byte and swapped dimensions, else its own position with "Unable
// to find suitable R90 code for position %d". 1 if the R90 field changed.
int auto_r90(uint8_t* list, int position);
// auto_r90 for every position; the changed bit is set when any changed.
// Number changed.
int auto_r90_all(int set);
// Entries holding `code`, less the one being edited (call it after storing
// the code); 0 for code 0.
int count_code_duplicates(const uint8_t* list, int code);
// Sorts list `set` (A-J) on ascending D codes, keeping the order of equal
// codes; R90 fields follow their entries and the records of every attached
// layer holding data are renumbered (an arc's direction byte is left alone).
// With reset_links every secondary code and R90 become the entry's own
// position; otherwise the secondary codes move with their entries. 1 if
// anything moved (the list is then changed), else 0 with nothing touched.
int sort_aperture_list(int set, int reset_links);

// Each editing operation below that changes the list sets its changed bit;
// finish_aperture_list_edit settles the rest when the editor is left.
// Positions are 0-based. When Add and Remove move entries, the records of
// the layers attached to the list (and the R90 links) move with them, so
// that every pad and trace keeps the aperture it had.

// The position the records of a removed aperture are given: no list holds
// an entry there, so they are kept but not drawn.
inline constexpr int POSITION_NONE = 255;

// "Add": a zero entry inserted at `position` (0..count); records and R90
// links from `position` on move up one. 1, or -1 after "list is full" or
// "out of memory".
int insert_aperture_entry(int set, int position);
// "Remove": refused with "you will need at least one aperture" for the last
// entry; otherwise asks "Remove this aperture entry - Are you sure?" and the
// following entries move down (its custom image is freed) with their records
// and R90 links; the records that used the removed entry get POSITION_NONE
// and R90 links to it become the entry's own position. 1 removed, 0 not.
int remove_aperture_entry(int set, int position);
// Pads and traces (arcs counted once) of the layers attached to `set` that
// hold data and use `position`.
long count_aperture_uses(int set, int position);
// "\Units": inch -> mm -> mil -> inch; the nanometres stay. The new units.
int cycle_aperture_list_units(int set);
// "Invisible": sets (1) or clears (0) bit 7 of the type byte of each
// position in `positions` (those outside the list are ignored) and
// recomputes header bit 7. Number of entries changed.
int set_apertures_invisible(int set, const int* positions, int n, int invisible);
// Changes the type (low 4 bits; the flag bits stay). Leaving a custom type
// frees the custom image and clears the pointer and both dimensions;
// entering one clears the pointer and the name. 1 if the type changed.
int set_aperture_type(int set, int position, int type);
// The editor's fields, as typed:
// Drill tool 0-254, else "value too large"; above the loaded rack's number of
// drills 'there are only %d drills in rack "%s"' is shown and the value is
// still taken.
int set_aperture_tool(int set, int position, long value);
// R90, typed 1-based and stored 0-based; values below 1 are ignored, above
// 254 refused with "value too large".
int set_aperture_r90(int set, int position, long value);
// Code: 0 leaves it alone; an E code (negative) stays one, the new value
// stored negated; a D code below 10 is refused with "value too small"; a
// stored code held by another entry too gives "Aperture code already in use".
int set_aperture_code(int set, int position, long value);
// Ctrl D: the code becomes positive. Ctrl E: the entry becomes an Octagon
// (flag bits cleared) with a negative (E) code.
int make_aperture_d_code(int set, int position);
int make_aperture_e_code(int set, int position);
// Dimension X (`which` 0) or Y (1, only for Rectangle, Oblong, Annulus,
// Thermal and Target) in the list's units; stored rounded to whole
// nanometres only when it differs from the shown value by at least 0.0001.
// A negative value is refused with "value too small".
int set_aperture_dimension(int set, int position, int which, double value);
// F1 on a custom entry's file name: when the entry holds the image of a
// different file, "Do you want to load this CAP file?" first; then the name
// is stored and the file loaded (load_custom_aperture). 1 loaded, 0 not.
int load_entry_custom_aperture(int set, int position, const char* name);
// Each of these returns 1 when the entry changed (the list is then changed).

// Leaving the editor: header bit 7 follows the entries; when `changed`, the
// changed bit is set and the attached layers get stale extents.
void finish_aperture_list_edit(int set, int changed);

// "Copy": the next slot after `source` without a list (wrapping from J to A),
// or -1 when all others are used.
int next_free_list_slot(int source);
// Duplicates list `source` into the empty slot `destination` (named
// "UNTITLED", changed) with every aperture grown by `delta` nm on each side,
// never below zero: Draw, Round, Octagon, Square, Rectangle, Oblong, Slit:
// X and Y + 2 delta; Annulus, Thermal: X = max + 2 delta, Y = min - 2 delta;
// Target: the smaller dimension + 2 delta; Custom, Cstm Thrm: an own image
// loaded again from the .CAP file (the source's image when that file is
// gone), grown by delta (custom_aperture.h) and, when altered, offered for
// saving with "save altered Custom aperture in position %d as". 1, or -1
// after "list is full" / "out of memory" (nothing is installed then).
int copy_aperture_list_to(int source, int destination, int32_t delta);
// "Copy": the destination slot ("list is full" when there is none), the
// form "Copy %s to %s", then copy_aperture_list_to. 1 copied, -1 not.
int copy_aperture_list(int set);

// ---- Showing --------------------------------------------------------------

// The editor's heading and one line of it for `position`:
// "%3d T%-3d %-3d %c%-4d %s%-9s " and the dimensions in the list's units
// (one or two values, or the custom file name padded to 49 characters).
extern const char* const APERTURE_LIST_HEADING;
void format_aperture_line(const uint8_t* list, int position, char* out, size_t size);

// Test support: every list and custom image freed, names cleared, no
// screens.
void aperture_lists_reset();
