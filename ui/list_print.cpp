// Writing a list window's entries to a file or the printer.
#include "ui/list_print.h"

#include <cstring>
#include <string>

#include "core/messages.h"
#include "platform/dos_files.h"
#include "ui/file_name_edit.h"
#include "ui/file_names.h"
#include "ui/file_overwrite.h"
#include "ui/help_line.h"
#include "ui/window_internal.h"
#include "ui/windows.h"

// Prints a list by building its whole text in memory first and then appending that to a file or
// device in one write. list_print asks for the name, writes, and then commits or abandons the
// overwrite according to the result. Finally it puts the list position and the help line back,
// whether or not anything was written.
const char* const TXT_LIST_FILE_TITLE = "Filename for list (\"PRN\" for printer)";

namespace {

struct list_print_state {
  char name[FILE_PATH_SIZE] = "";
};
list_print_state printing;

// The whole text of the list.
std::string list_text(const window& w, list_draw_function draw) {
  std::string text = "\n";
  text += w.title;
  text += "\n";
  text += w.header;
  text += "\n";
  for (int entry = 0; entry < w.entry_count; ++entry) {
    char copy[LIST_COPY_SIZE] = {};
    if (draw) draw(entry, copy);
    // Guards the append below against a callback that fills the buffer without a NUL. One that
    // writes nothing gives an empty line, as the buffer starts zeroed.
    copy[LIST_COPY_SIZE - 1] = '\0';
    text += copy;
    text += "\n";
  }
  text += "\n";
  return text;
}

// Opened for appending: a device or an existing file to write at its end,
// else a new file. The handle or -1.
int open_for_append(const char* name) {
  // A failed attribute lookup counts as "no such file". Devices skip both this test and the seek
  // to the end.
  if (!file_is_device(name) && dos_get_attributes(name) < 0) return dos_create(name, 0);
  const int handle = dos_open(name, DOS_WRITE);
  if (handle >= 0 && !file_is_device(name) && dos_seek(handle, 0, 2) < 0) {
    dos_close(handle);
    return -1;
  }
  return handle;
}

int write_list(const char* name, const std::string& text) {
  const int handle = open_for_append(name);
  if (handle < 0) return -1;
  const long written = dos_write(handle, text.data(), text.size());
  const int closed = dos_close(handle);
  // A short write, as on a full disk, counts as failure, and so does a close that does not report
  // 1.
  return written == static_cast<long>(text.size()) && closed == 1 ? 1 : -1;
}

}  // namespace

int list_print(char* name, int size, int handle, list_draw_function draw) {
  const window* w = window_get(handle);
  if (!w || !name || size < 2) return -1;
  const int count = w->entry_count, first = w->first_visible, cursor = w->list_cursor;
  // Copied into a string because the next call replaces the help line.
  const std::string help_before = ui_help_line_text();
  help_line("%s", "");
  int result = file_name_prompt(name, size, TXT_LIST_FILE_TITLE, "LST", -1);
  if (result == 1) {
    help_line("%s", TXT_WORKING);
    // Looked up again because the prompt ran in between; a window no longer open gives -1.
    w = window_get(handle);
    result = w ? write_list(name, list_text(*w, draw)) : -1;
    if (result == 1) {
      file_overwrite_commit(name);
    } else {
      message_error(TXT_WRITE_FAILURE, name);
      file_overwrite_abandon(name);
    }
  } else {
    // Every prompt result other than 1 is reported as cancelled.
    result = 0;
  }
  if (window* record = ui_detail::window_record(handle)) {
    record->entry_count = count;
    record->first_visible = first;
    record->list_cursor = cursor;
    list_view_redraw(handle, draw);
  }
  help_line("%s", help_before.c_str());
  return result;
}

int list_print_window(int handle, list_draw_function draw) {
  return list_print(printing.name, sizeof printing.name, handle, draw);
}

const char* list_print_name() { return printing.name; }

void list_print_reset() { printing = list_print_state{}; }
