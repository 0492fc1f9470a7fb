// The file-name entry and the file-name prompt.
#include "ui/file_name_edit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "platform/dos_files.h"
#include "ui/color_roles.h"
#include "ui/dir_pick.h"
#include "ui/file_names.h"
#include "ui/file_overwrite.h"
#include "ui/forms.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/line_edit.h"
#include "ui/menus.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

// Edits a file name in place, lets F10 fetch one from the directory picker, and checks the result
// for the mode asked for: an existing file, any name, or a file to write. settle_name makes the
// checks and asks before overwriting; file_name_edit_view wraps it with the editor, the help line
// and the restoring of the old name. Results are 1 for accepted, 0 for edit again and -1 for given
// up, and file_name_prompt repeats the edit in its own window while it gets 0.
const char* const TXT_CANNOT_FIND_FILE = "cannot find file \"%s\"";
const char* const TXT_OVERWRITE_APPEND = "\"%s\" already exists! Press %c to overwrite, %c to append:";
const char* const TXT_OVERWRITE = "\"%s\" already exists! Do you want to overwrite it? ";
const char* const TXT_IS_FOLDER = "\"%s\" is a directory";
const char* const TXT_NO_FOLDER = "cannot find the folder of \"%s\"";
const char* const TXT_CANNOT_OVERWRITE = "cannot overwrite \"%s\": %s";
const char* const TXT_DIR_MENU_HELP = "Select filename from a directory";

namespace {

constexpr int PROMPT_MIN_WIDTH = 50;
constexpr int PROMPT_ROW = 7;
constexpr int PROMPT_ROW_HIGH = 5;

const menu_item PROMPT_MENU[] = {
    {"Dir", TXT_DIR_MENU_HELP, KEY_F10},
    {"Cancel{ }", "quit here", KEY_ESC},
};

struct file_name_state {
  // Flips with each prompt, so one opened from inside another does not cover the same rows: the
  // first takes rows 7 to 10, the next 5 to 8.
  bool next_high = false;  // the next prompt on rows 5-8
};
file_name_state prompts;

std::string without_blanks(const char* text) {
  std::string s;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') s += *p;
  return s;
}

// The name padded to the view, in the colour of the window it is in.
void redraw(int row, int column, const char* name, int view, int role) {
  // The top window's colour wins; `role` counts only when no window is open.
  const window* w = window_get(window_top());
  const int color = w ? w->color : color_role_color(role);
  std::string shown(name);
  // A name longer than the view shows its end, where the cursor was.
  if (static_cast<int>(shown.size()) > view) shown = shown.substr(shown.size() - static_cast<size_t>(view));
  shown.resize(static_cast<size_t>(view), ' ');
  screen_put_text(row, column, shown.c_str(), view, color);
}

// Steps after the editor: the name checked for its mode. 1, 0 or -1.
int settle_name(char* name, int size, const std::string& typed, const char* extension, int mode, bool picked,
                int row, int column, int view, int role) {
  std::string s = typed;
  if (mode == FILE_MUST_EXIST || mode == FILE_ANY_NAME) {
    const int found = file_exists_name(s, extension);
    // The name is stored before the result is known, so a file that was not found stays in the
    // field for correction.
    if (file_name_store(name, size, s) != 1) return 0;
    if (found || mode == FILE_ANY_NAME) return 1;
    message_error(is_directory(s.c_str()) == 1 ? TXT_IS_FOLDER : TXT_CANNOT_FIND_FILE, s.c_str());
    return 0;
  }
  // A picked name is that of a real file, so no extension is added to it.
  if (!picked) s = name_with_extension(s, extension);
  if (file_name_store(name, size, s) != 1) return 0;
  redraw(row, column, name, view, role);
  // Devices leave here, before the folder and overwrite questions, which make sense only for
  // files.
  if (file_is_device(name)) return 1;
  if (is_directory(name) == 1) {
    message_error(TXT_IS_FOLDER, name);
    return 0;
  }
  if (dos_host_path(name).empty()) {
    message_error(TXT_NO_FOLDER, name);
    return 0;
  }
  // 1 was turned away above, so only 0, an existing file, goes on to the overwrite question.
  if (is_directory(name) != 0) return 1;  // a new file

  bool overwrite = false;
  if (mode == FILE_WRITE_OR_APPEND) {
    // Here 'N' means append: the answer 0 skips file_overwrite_begin and the name is accepted with
    // the file left as it is. Only a negative answer gives up.
    const int answer = ask_yes_no(TXT_OVERWRITE_APPEND, name, 'Y', 'N');
    if (answer < 0) return -1;
    overwrite = answer == 1;
  } else {
    // Picking an existing file from the list counts as a yes. Otherwise No returns 0 and the name
    // is edited again.
    const int answer = picked ? 1 : ask_yes_no(TXT_OVERWRITE, name);
    if (answer <= 0) return answer;
    overwrite = true;
  }
  if (overwrite && file_overwrite_begin(name, name) != 1) {
    message_error(TXT_CANNOT_OVERWRITE, name, file_overwrite_error());
    return 0;
  }
  return 1;
}

}  // namespace

int file_name_edit_view(int row, int column, char* name, const char* extension, int mode, int width, int view,
                        int role, const int* exit_keys, int* key_out) {
  int ignored = 0;
  int* key = key_out ? key_out : &ignored;
  *key = KEY_ESC;
  if (!name || width <= 0) return -1;
  view = std::clamp(view, 1, width);
  const int size = width + 1;
  // At most `width` characters are kept, so copying them back with the NUL always fits the width +
  // 1 bytes that `name` must have.
  const std::string old(name, strnlen(name, static_cast<size_t>(width)));
  const std::string help_before = ui_help_line_text();
  help_line("%s%s", help_before.c_str(), TXT_LIST_HELP);

  // F10 is added to the caller's exit keys, and the list has to end with 0.
  std::vector<int> keys{KEY_F10};
  for (const int* p = exit_keys; p && *p; ++p) keys.push_back(*p);
  keys.push_back(0);
  int cursor = 0;
  int k = line_edit(row, column, name, nullptr, -width, keys.data(), nullptr, EDIT_ANY, &cursor, role, 0, 1, view);

  int result = 0;
  bool picked = false;
  bool settled = false;
  if (k == KEY_ESC) {
    result = -1;
    settled = true;
  } else if (k == KEY_F10) {
    char chosen[FILE_PATH_SIZE];
    std::snprintf(chosen, sizeof chosen, "%s", name);
    // The picker gets a copy, so Esc there leaves `name` alone. A picked path that cannot be
    // stored counts as nothing picked.
    if (dir_pick(chosen, sizeof chosen, 0, nullptr, extension) > 0 && file_name_store(name, size, chosen) == 1) {
      picked = true;
    } else {
      // Nothing picked: the name is edited again as it stands.
      k = 0;
      settled = true;
    }
  }
  if (!settled) {
    const std::string typed = without_blanks(name);
    // An empty name gives up like Esc, and the old name comes back below.
    result = typed.empty() ? -1 : settle_name(name, size, typed, extension, mode, picked, row, column, view, role);
  }

  // A refused name must not look like a finished entry, so Enter is reported as 0. Other exit keys
  // are passed on even when the result is 0.
  if (result == 0 && (k == KEY_ENTER || k == KEY_CTRL_ENTER)) k = 0;
  if (result < 0) std::memcpy(name, old.c_str(), old.size() + 1);
  // The buffer names no other file the caller might still write.
  if (result == 1) file_overwrite_release(name, name);
  help_line("%s", help_before.c_str());
  redraw(row, column, name, view, role);
  *key = k;
  return result;
}

int file_name_edit(int row, int column, char* name, const char* extension, int mode, int width, const int* exit_keys,
                   int* key) {
  return file_name_edit_view(row, column, name, extension, mode, width, width, ROLE_VALUE, exit_keys, key);
}

int file_name_prompt(char* name, int size, const char* title, const char* extension, int mode) {
  // The edit width is size - 1, so the buffer needs room for at least one character and the NUL.
  if (!name || size < 2) return -1;
  title = title ? title : "";
  const int inner = std::max(PROMPT_MIN_WIDTH, static_cast<int>(std::strlen(title)));
  const int top = prompts.next_high ? PROMPT_ROW_HIGH : PROMPT_ROW;
  prompts.next_high = !prompts.next_high;

  input_context saved;
  input_context_save(&saved);
  cursor_push();
  const int handle = window_open_centred(top, top + 3, inner, ROLE_VALUE);
  int result = -1;
  if (handle >= 0) {
    window_printf(handle, "%s:", title);
    menu_attach(PROMPT_MENU, 2);
    const window* w = window_get(handle);
    const int row = w->top + 2, column = w->left + 2;
    const int view = std::min(inner, window_interior_columns(handle) - 1);
    const int enter[] = {KEY_ENTER, 0};
    int key = 0;
    // A result of 0 also comes from F10 when nothing was picked, so leaving the picker returns to
    // the name and not to the caller.
    do result = file_name_edit_view(row, column, name, extension, mode, size - 1, view, ROLE_SELECTED, enter, &key);
    while (result == 0);
    window_close(handle);
  }
  cursor_pop();
  input_context_restore(&saved);
  return result;
}

// The next prompt opens on the lower rows again, starting at 7.
void file_name_reset() { prompts = file_name_state{}; }
