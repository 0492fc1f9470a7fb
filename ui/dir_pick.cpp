// The directory picker: the wildcard window, the list of matches, and the
// chosen paths handed to the caller's slots.
#include "ui/dir_pick.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/dos_files.h"
#include "platform/memory.h"
#include "ui/color_roles.h"
#include "ui/file_names.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/line_edit.h"
#include "ui/list_view.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

// Lets the user type a wildcard, search the matching files and copy the chosen paths into the
// caller's buffers. dir_pick loops over the wildcard window: each Enter completes the pattern,
// dir_list_files collects and sorts the matches, and run_list shows them when there are at least
// two. Esc in the list returns to the wildcard, while Esc in the wildcard ends with nothing taken.
// The list view draws through draw_entry, which gets only an entry number, so run_list must set
// active_picker before it starts the view and put the outer one back before it returns.
const char* const TXT_DIR_TITLE = "Directory:";
const char* const TXT_DIR_HELP = "Enter wildcards for directory search";
const char* const TXT_NO_MATCH = "No match for \"%s\"";
const char* const TXT_AND_MORE = "and more...";
const char* const TXT_LIST_FULL = "list is full";
const char* const TXT_PICK_MANY_HELP = "{ClickRight/Spacebar} to select file(s), {ClickLeft/Enter} when ready";
const char* const TXT_PICK_ONE_HELP = "Select a file then {ClickLeft} or press {Enter}";

namespace {

constexpr int WILDCARD_TOP = 7;
constexpr int LIST_TOP = 9;
constexpr int LIST_LAST_ROW = 22;
constexpr int DOS_NAME_WIDTH = 12;  // the names of a DOS directory
constexpr int NUMBER_WIDTH = 3;     // " 12" after a selected name

// The list being picked from; a picker opened from inside another one
// keeps the outer one's on its stack.
struct picker {
  std::vector<dir_entry>* list = nullptr;
  bool many = false;
  int window = -1;
  int name_width = DOS_NAME_WIDTH;
};
// Null while no list is on the screen. It points at a local of run_list, so it must not outlive
// that call.
picker* active_picker = nullptr;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The length test comes first, so a name shorter than the prefix never counts as a match.
bool begins_with(const std::string& name, const std::string& prefix) {
  return name.size() >= prefix.size() && strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0;
}

std::string entry_text(const dir_entry& e) { return e.more ? TXT_AND_MORE : e.name; }

// Works in two ways: with `copy` the text goes into that buffer, cut to LIST_COPY_SIZE, and
// nothing is drawn; without it the entry is drawn at the cursor position, which must be set
// beforehand.
void draw_entry(int entry, char* copy) {
  if (!active_picker) return;
  const picker& p = *active_picker;
  const dir_entry& e = (*p.list)[static_cast<size_t>(entry)];
  std::string text = entry_text(e);
  if (p.many && e.selected > 0) {
    // Pads the name so that the numbers line up, but never cuts it. With a name width of 12,
    // "A.TXT" selected third becomes 12 columns followed by "  3".
    text.resize(static_cast<size_t>(std::max(p.name_width, static_cast<int>(text.size()))), ' ');
    text += message_format("%*d", NUMBER_WIDTH, e.selected);
  }
  if (copy) {
    std::snprintf(copy, LIST_COPY_SIZE, "%s", text.c_str());
    return;
  }
  const window* w = window_get(p.window);
  if (!w) return;
  int row = 0, column = 0;
  cursor_get(&row, &column);
  // The last column holds the list's markers.
  const int room = std::max(w->right - w->left - 2, 1);
  // Cuts or pads to exactly the room, so a shorter entry wipes out what a longer one left on the
  // row.
  text.resize(static_cast<size_t>(room), ' ');
  // The bar is drawn only when one file is wanted; with several, the entry under the cursor keeps
  // the window's colour and its number shows the selection.
  const bool here = !p.many && entry == list_view_current(p.window);
  screen_put_text(row, column, text.c_str(), room, here ? color_role_color(ROLE_SELECTED) : w->color);
}

// The cursor to `target`; with one file to choose the entry under the
// cursor is marked, so the old and the new one are drawn again.
void go_to(const picker& p, int target) {
  const int before = list_view_current(p.window);
  const int now = list_view_goto(p.window, target, draw_entry);
  if (!p.many && now != before) {
    list_view_draw_entry(p.window, before, draw_entry);
    list_view_draw_entry(p.window, now, draw_entry);
  }
}

// The upper limit keeps extended key codes out of isalnum, which accepts only character values. A
// dot is no prefix key, so typing one ends the search.
bool is_prefix_key(int key) { return key > 0 && key < 128 && std::isalnum(key); }

// The list of matches until Enter (1, the chosen entries in `chosen`) or
// Esc (0); -1 when no window could be opened.
int run_list(std::vector<dir_entry>& list, bool many, std::vector<int>* chosen) {
  picker p;
  p.list = &list;
  p.many = many;
  for (const dir_entry& e : list) p.name_width = std::max(p.name_width, static_cast<int>(entry_text(e).size()));
  const int widest = std::max(screen_columns() - 8, DOS_NAME_WIDTH);
  p.name_width = std::min(p.name_width, widest);
  const int count = static_cast<int>(list.size());
  // At most 12 entries are visible: 40 matches give 12 and a bottom border on row 9 + 1 + 12 = 22,
  // while 3 matches end on row 13.
  const int shown = std::clamp(count, 1, LIST_LAST_ROW - LIST_TOP - 1);
  const int interior = p.name_width + 1 + (many ? NUMBER_WIDTH : 0);
  p.window = window_open_centred(LIST_TOP, LIST_TOP + 1 + shown, interior - 1, ROLE_VALUE);
  // Returns before active_picker or the input context is changed, so there is nothing to put back
  // here.
  if (p.window < 0) return -1;

  picker* outer = active_picker;
  active_picker = &p;
  input_context around;
  input_context_save(&around);
  // A right click arrives as KEY_NEXT_CHOICE, which the loop below treats like Space. The saved
  // context takes this back at the end.
  input_context_current.click_keys[CLICK_RIGHT] = KEY_NEXT_CHOICE;
  input_context_help("%s", many ? TXT_PICK_MANY_HELP : TXT_PICK_ONE_HELP);
  cursor_shape(CURSOR_LOWER_HALF);
  list_view_start(p.window, 0, count, draw_entry);

  std::string prefix;
  int result = 0;
  for (;;) {
    const int here = list_view_current(p.window);
    const int row = list_view_screen_row(p.window, here);
    if (row >= 0) cursor_set(row, window_get(p.window)->left + 1);
    const int key = key_read();
    if (key == KEY_ENTER) {
      std::vector<int> order = many ? dir_selection_order(list) : std::vector<int>{};
      // With nothing marked, Enter takes the entry under the cursor, also when several files are
      // allowed.
      if (order.empty() && here >= 0 && !list[static_cast<size_t>(here)].more) order.push_back(here);
      if (order.empty()) continue;  // "and more..." is no file
      *chosen = order;
      result = 1;
      break;
    }
    if (key == KEY_ESC) break;
    if (is_prefix_key(key)) {
      // The ninth character starts a new prefix instead of being dropped.
      if (static_cast<int>(prefix.size()) >= DIR_PREFIX_MAX) prefix.clear();
      prefix += static_cast<char>(std::toupper(key));
      go_to(p, dir_prefix_find(list, prefix));
      continue;
    }
    if (key == KEY_BACKSPACE) {
      if (!prefix.empty()) prefix.pop_back();
      // Deleting the last character of the prefix leaves the cursor where it is, since an empty
      // prefix would match the first file.
      if (!prefix.empty()) go_to(p, dir_prefix_find(list, prefix));
      continue;
    }
    // Any key that gets this far ends the search, so the next letter begins a new prefix.
    prefix.clear();
    if (key == KEY_SPACE || key == KEY_NEXT_CHOICE) {
      const bool selectable = many && here >= 0 && !list[static_cast<size_t>(here)].more;
      const int number = selectable ? dir_toggle(list, here) : 0;
      // Unselecting renumbers the later selections, which may be anywhere.
      if (selectable) list_view_redraw(p.window, draw_entry);
      // The cursor moves on after a selection, so repeated Space marks consecutive files. It stays
      // put after an unselection, and with one file to choose Space simply steps down.
      if (!selectable || number > 0) go_to(p, here + 1);
      continue;
    }
    const int now = list_view_key(key, p.window, draw_entry);
    if (!many && now != here) {
      list_view_draw_entry(p.window, here, draw_entry);
      list_view_draw_entry(p.window, now, draw_entry);
    }
  }
  window_close(p.window);
  active_picker = outer;
  input_context_restore(&around);
  return result;
}

// The chosen files into the caller's slots; the number taken.
int take(const std::vector<dir_entry>& list, const std::vector<int>& chosen, const std::string& folder,
         char* results, int stride, int max_count, int (*on_pick)(int slot)) {
  // `slot` counts the slots offered and `taken` those filled; they part when on_pick refuses one.
  // With 3 slots and the first refused, two files land in slots 2 and 3, and a third ends the loop
  // without the "list is full" message.
  const int slots = max_count > 0 ? max_count : 1;
  int slot = 1, taken = 0;
  for (int entry : chosen) {
    if (taken == slots) {
      message_error("%s", TXT_LIST_FULL);
      break;
    }
    if (slot > slots) break;  // every slot was passed over
    const std::string path = folder + list[static_cast<size_t>(entry)].name;
    // The path needs `stride` bytes with its NUL. One that is too long is reported and skipped
    // before on_pick is asked, so its slot stays open for the next file.
    if (static_cast<int>(path.size()) >= stride) {
      message_error(TXT_NAME_TOO_LONG, stride - 1, path.c_str());
      continue;
    }
    while (slot <= slots) {
      const int answer = on_pick ? on_pick(slot) : 1;
      if (answer < 0) return taken;
      char* destination = results + static_cast<size_t>(stride) * static_cast<size_t>(slot - 1);
      // Advances before the answer is tested, so a refused slot is not offered again and the same
      // file tries the next one.
      ++slot;
      if (answer == 0) continue;
      std::memcpy(destination, path.c_str(), path.size() + 1);
      ++taken;
      break;
    }
  }
  return taken;
}

std::string starting_wildcard(const char* current, int stride, const std::string& extension) {
  std::string wildcard = extension.empty() ? "*.*" : "*." + upper(extension);
  if (key_program() == KEY_PROGRAM_MOTARNEX && current) {
    // The length is bounded by `stride`, so a slot without a NUL is not read past its end. The
    // folder is left out when folder and pattern together would not fit a path buffer.
    const std::string folder = dir_folder_part(std::string(current, strnlen(current, static_cast<size_t>(stride))));
    if (folder.size() + wildcard.size() < FILE_PATH_SIZE) wildcard = folder + wildcard;
  }
  return wildcard;
}

std::string without_blanks(const char* text) {
  std::string s;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') s += *p;
  return s;
}

}  // namespace

std::string dir_folder_part(const std::string& name) { return name.substr(0, file_name_component(name)); }

int dir_list_capacity() {
  if (key_program() != KEY_PROGRAM_MOTARNEX) return DIR_LIST_MAX;
  // Finds the capacity by trial: it asks for 100 x 14 = 1400 bytes, then one entry less each time,
  // down to 5 x 14 = 70. The block is freed at once, as only the number is wanted.
  for (int n = DIR_LIST_MAX; n >= DIR_LIST_MIN; --n) {
    void* room = memory_alloc(static_cast<size_t>(n) * DIR_ENTRY_BYTES);
    if (room) {
      memory_free(room);
      return n;
    }
  }
  return 0;
}

std::vector<dir_entry> dir_list_files(const std::string& wildcard, int capacity) {
  std::vector<dir_entry> list;
  capacity = std::clamp(capacity, 1, static_cast<int>(DIR_LIST_MAX));
  dos_find_data found{};
  if (dos_find_first(wildcard.c_str(), 0, &found) != 1) return list;
  do {
    // This runs with one more match in hand, so the last place goes to "and more..." only when it
    // is true. At capacity 100, 99 matches are all listed; the 100th is replaced by the marker.
    // The search is left early here, hence the close.
    if (static_cast<int>(list.size()) == capacity - 1) {
      dir_entry more;
      more.more = true;
      list.push_back(more);
      dos_find_close(&found);
      break;
    }
    dir_entry e;
    e.name = found.name;
    list.push_back(e);
  } while (dos_find_next(&found) == 1);
  // The marker stays out of the sort, because its empty name would otherwise move it to the top.
  const auto files_end = list.empty() || !list.back().more ? list.end() : list.end() - 1;
  std::stable_sort(list.begin(), files_end,
                   [](const dir_entry& a, const dir_entry& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
  return list;
}

// Relies on the sorted order of dir_list_files. For ABLE.TXT and CAT.TXT, "B" gives 1, the first
// name after it, and "D" gives 1 as the last file. The marker is never returned unless it is
// alone; an empty list gives 0.
int dir_prefix_find(const std::vector<dir_entry>& list, const std::string& prefix) {
  int after = -1, last = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    const dir_entry& e = list[i];
    if (e.more) continue;
    last = static_cast<int>(i);
    if (begins_with(e.name, prefix)) return static_cast<int>(i);
    if (after < 0 && strcasecmp(e.name.c_str(), prefix.c_str()) > 0) after = static_cast<int>(i);
  }
  return after >= 0 ? after : std::max(last, 0);
}

int dir_toggle(std::vector<dir_entry>& list, int entry) {
  if (entry < 0 || entry >= static_cast<int>(list.size())) return 0;
  dir_entry& e = list[static_cast<size_t>(entry)];
  if (e.more) return 0;
  if (e.selected > 0) {
    // Keeps the numbers running from 1 without gaps: with 1, 2 and 3 given out, unselecting 2
    // turns 3 into 2, and the next selection gets 3 again.
    const int gone = e.selected;
    for (dir_entry& other : list)
      if (other.selected > gone) --other.selected;
    e.selected = 0;
    return 0;
  }
  int highest = 0;
  for (const dir_entry& other : list) highest = std::max(highest, other.selected);
  e.selected = highest + 1;
  return e.selected;
}

std::vector<int> dir_selection_order(const std::vector<dir_entry>& list) {
  std::vector<int> order;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].selected > 0) order.push_back(static_cast<int>(i));
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return list[static_cast<size_t>(a)].selected < list[static_cast<size_t>(b)].selected;
  });
  return order;
}

int dir_pick(char* results, int stride, int max_count, int (*on_pick)(int slot), const char* extension) {
  if (!results || stride <= 0) return 0;
  std::string ext = extension ? extension : "";
  // ".txt" and "txt" both lead to "*.TXT".
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  const std::string first_wildcard = starting_wildcard(results, stride, ext);
  const std::string default_pattern = ext.empty() ? "*.*" : "*." + upper(ext);
  char wildcard[FILE_PATH_SIZE];
  std::snprintf(wildcard, sizeof wildcard, "%s", first_wildcard.c_str());

  input_context saved;
  input_context_save(&saved);
  cursor_push();
  const int window = window_open_centred(WILDCARD_TOP, WILDCARD_TOP + 2, DIR_WILDCARD_VIEW, ROLE_VALUE);
  if (window < 0) {
    cursor_pop();
    input_context_restore(&saved);
    return 0;
  }
  window_title(window, "%s", TXT_DIR_TITLE);
  const int enter_only[] = {KEY_ENTER, 0};
  int taken = 0;
  for (;;) {
    input_context_help("%s", TXT_DIR_HELP);
    const struct window* w = window_get(window);
    int cursor = static_cast<int>(std::strlen(wildcard));
    const int key = line_edit(w->top + 1, w->left + 2, wildcard, nullptr, -(FILE_PATH_SIZE - 1), enter_only, nullptr,
                              EDIT_ANY, &cursor, ROLE_VALUE, 0, 1, DIR_WILDCARD_VIEW);
    if (key == KEY_ESC) break;
    std::string pattern = without_blanks(wildcard);
    if (pattern.empty()) pattern = default_pattern;
    // A folder by itself means its files of the extension.
    if (is_directory(pattern.c_str()) == 1) {
      // Follows the separator already in the pattern: "C:\DATA" becomes "C:\DATA\*.TXT" for the
      // extension txt. After a trailing ":" none is added, so the drive's current folder is
      // searched.
      const char* separator = pattern.find('/') != std::string::npos ? "/" : "\\";
      if (pattern.back() != '/' && pattern.back() != '\\' && pattern.back() != ':') pattern += separator;
      pattern += default_pattern;
    }
    // Shows the completed pattern when the window is edited again. One too long for the buffer is
    // still searched, but the typed text stays in the window.
    if (pattern.size() < sizeof wildcard) std::snprintf(wildcard, sizeof wildcard, "%s", pattern.c_str());
    const int capacity = dir_list_capacity();
    if (capacity == 0) {
      message_error("%s", TXT_OUT_OF_MEMORY);
      break;
    }
    std::vector<dir_entry> list = dir_list_files(pattern, capacity);
    if (list.empty()) {
      message_error(TXT_NO_MATCH, pattern.c_str());
      continue;
    }
    std::vector<int> chosen;
    // A single match is taken at once, without showing a list.
    if (list.size() == 1) {
      chosen.push_back(0);
    } else {
      const int answer = run_list(list, max_count > 0, &chosen);
      if (answer < 0) break;
      if (answer == 0) continue;
    }
    // The entries hold bare names, so the folder is taken from the pattern that was searched, not
    // from the text first typed.
    taken = take(list, chosen, dir_folder_part(pattern), results, stride, max_count, on_pick);
    break;
  }
  window_close(window);
  cursor_pop();
  input_context_restore(&saved);
  return taken;
}
