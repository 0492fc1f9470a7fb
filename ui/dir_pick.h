// The directory picker: a wildcard typed in a small window, the matching
// files in a list from which one file, or several in the order they are
// marked, are chosen by cursor, prefix search, Space or the mouse. Owns the
// picker in progress.
#pragma once

#include <string>
#include <vector>

enum {
  DIR_LIST_MAX = 100,  // entries of the list; the last is "and more..." when more match
  DIR_LIST_MIN = 5,    // motarnex: fewer entries than this in memory is "out of memory"
  DIR_ENTRY_BYTES = 14,  // a DOS directory entry: 12 characters, the NUL, the selection
  DIR_PREFIX_MAX = 8,  // characters of the search prefix before it starts again
  DIR_WILDCARD_VIEW = 37,
};

extern const char* const TXT_DIR_TITLE;      // "Directory:"
extern const char* const TXT_DIR_HELP;       // "Enter wildcards for directory search"
extern const char* const TXT_NO_MATCH;       // "No match for \"%s\""
extern const char* const TXT_AND_MORE;       // "and more..."
extern const char* const TXT_LIST_FULL;      // "list is full"
extern const char* const TXT_PICK_MANY_HELP; // "{ClickRight/Spacebar} to select file(s), {ClickLeft/Enter} when ready"
extern const char* const TXT_PICK_ONE_HELP;  // "Select a file then {ClickLeft} or press {Enter}"

// One entry of the list: the file name as the host spells it, and 0 or its
// place in the order of selection (1 the first selected).
struct dir_entry {
  std::string name;
  int selected = 0;
  bool more = false;  // the "and more..." entry, which is no file
};

// Chooses files. With `max_count` 0 one file is chosen, otherwise up to
// `max_count`. Chosen path i goes to the slot `results` + stride x (slot -
// 1), a buffer of `stride` bytes; `on_pick(slot)` (or null: take it) is
// asked first and answers 1 (take the file into that slot), 0 (leave the
// slot, try the next one) or -1 (stop). The first slot's text gives the
// starting folder (motarnex). Returns the files taken, 0 when Esc left the
// wildcard.
int dir_pick(char* results, int stride, int max_count, int (*on_pick)(int slot), const char* extension);

// The list of the files `wildcard` matches, sorted by name without regard to
// case; at most `capacity` entries, the last being "and more..." when more
// match. Empty when nothing matches.
std::vector<dir_entry> dir_list_files(const std::string& wildcard, int capacity = DIR_LIST_MAX);
// How many entries the list may have: DIR_LIST_MAX, or in motarnex as many
// as ordinary memory holds (at most DIR_LIST_MAX), 0 when that is fewer
// than DIR_LIST_MIN.
int dir_list_capacity();
// The folder part of a wildcard or name: up to its last "\", "/" or ":".
std::string dir_folder_part(const std::string& name);

// Prefix search: the entry the cursor goes to for `prefix` (upper case): the
// first one that begins with it, else the first that sorts after it (the
// last entry at most).
int dir_prefix_find(const std::vector<dir_entry>& list, const std::string& prefix);
// Space on `entry` with several files allowed: selects it as the next in
// order, or unselects it and renumbers those selected after it. The entry's
// number afterwards (0: not selected; "and more..." never is).
int dir_toggle(std::vector<dir_entry>& list, int entry);
// The entries in the order they were selected.
std::vector<int> dir_selection_order(const std::vector<dir_entry>& list);
