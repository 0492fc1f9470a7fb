// The Report window.
#include "frame/report_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "frame/config_record.h"
#include "output/layer_report.h"
#include "platform/dos_files.h"
#include "ui/color_roles.h"
#include "ui/file_name_edit.h"
#include "ui/file_names.h"
#include "ui/file_overwrite.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/list_print.h"
#include "ui/list_view.h"
#include "ui/windows.h"

namespace {

// Shows a layer's report in a scrolling window and can write it to a file or device. layer_report
// builds the text into this shared record, opens the window, turns the heading into header rows
// and then passes keys on until Esc. The drawing, printing and row lookup functions all read the
// record, so it must be filled before the list starts. Leaving resets it, which frees the report
// and marks the window closed.
struct report_window_state {
  layer_report_text report;
  int window = -1;
};
report_window_state shown;

void draw_row(int entry, char* copy) {
  if (entry < 0 || entry >= static_cast<int>(shown.report.rows.size())) return;
  const std::string& row = shown.report.rows[static_cast<size_t>(entry)];
  if (copy) {
    std::snprintf(copy, LIST_COPY_SIZE, "%s", row.c_str());
    return;
  }
  // The total, the last row, is highlighted.
  const int total = entry + 1 == static_cast<int>(shown.report.rows.size());
  // The role is set back after the row, so the highlight does not spread to later text.
  if (total) color_role_set(ROLE_SELECTED);
  window_printf(shown.window, "%s", row.c_str());
  if (total) color_role_set(ROLE_VALUE);
}

// Alt P: the report written as every list is, its heading lines in place of
// a list's title, to a file or the printer named as lists are.
void print_report() {
  // Starts from the name list printing uses, but edits a local copy.
  char name[FILE_PATH_SIZE];
  std::snprintf(name, sizeof name, "%s", list_print_name());
  // Kept because the text has to be put back on every way out of the prompt.
  const std::string help_before = ui_help_line_text();
  if (file_name_prompt(name, sizeof name, TXT_LIST_FILE_TITLE, "LST", -1) == 1) {
    const std::string text = printed_layer_report(shown.report);
    int handle = -1;
    // A name that does not exist yet is created. An existing file is opened and positioned at its
    // end, so the report is added after what it holds; a device is opened without seeking. If the
    // seek fails, the handle is closed here and counts as not opened.
    if (!file_is_device(name) && dos_get_attributes(name) < 0) handle = dos_create(name, 0);
    else if ((handle = dos_open(name, DOS_WRITE)) >= 0 && !file_is_device(name) && dos_seek(handle, 0, 2) < 0) {
      dos_close(handle);
      handle = -1;
    }
    // Without a handle this is -1, which can never equal the text's size, so a failed open takes
    // the same error path as a failed write.
    const long written = handle >= 0 ? dos_write(handle, text.data(), text.size()) : -1;
    const int closed = handle >= 0 ? dos_close(handle) : 0;
    // A short write counts as failure, for instance 500 of 800 bytes, and so does a failed close.
    if (written == static_cast<long>(text.size()) && closed == 1) {
      file_overwrite_commit(name);
    } else {
      message_error(TXT_WRITE_FAILURE, name);
      file_overwrite_abandon(name);
    }
  }
  help_line("%s", help_before.c_str());
  list_view_redraw(shown.window, draw_row);
}

}  // namespace

int layer_report(int layer) {
  shown = report_window_state{};
  if (!build_layer_report(layer, system_config.display_units, &shown.report)) return 0;
  const int width = static_cast<int>(shown.report.column_header.size()) + 4;
  shown.window = window_open_centred(3, 22, width, ROLE_VALUE);
  if (shown.window < 0) {
    shown = report_window_state{};
    return 0;
  }
  // One header row for each heading line, then the column header.
  const std::string& heading = shown.report.heading;
  // Cuts the heading at its line breaks: "A\nB" gives the rows "A" and "B". A break at the very
  // end adds no empty row.
  for (size_t start = 0; start < heading.size();) {
    size_t end = heading.find('\n', start);
    if (end == std::string::npos) end = heading.size();
    window_header(shown.window, "%s", heading.substr(start, end - start).c_str());
    start = end + 1;
  }
  window_header(shown.window, "%s", shown.report.column_header.c_str());
  input_context saved;
  input_context_save(&saved);
  help_line("%s", "{ClickCenter} or {Ctrl M} for menu");
  list_view_start(shown.window, 0, static_cast<int>(shown.report.rows.size()), draw_row);
  for (;;) {
    const int key = key_read();
    if (key == KEY_ESC) break;
    if (key == KEY_ALT_P) print_report();
    else list_view_key(key, shown.window, draw_row);
  }
  input_context_restore(&saved);
  window_close(shown.window);
  shown = report_window_state{};
  return 1;
}

// The pointer belongs to the open report and is no longer valid once the window closes.
const char* report_window_row(int entry) {
  if (shown.window < 0 || entry < 0 || entry >= static_cast<int>(shown.report.rows.size())) return "";
  return shown.report.rows[static_cast<size_t>(entry)].c_str();
}
