// Opening a form's window and the form loop: the exit keys, pop-up menu
// and help of the current field, its editor, F10, the checks, and the keys
// that end or move.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "ui/color_roles.h"
#include "ui/form_date.h"
#include "ui/form_editors.h"
#include "ui/form_internal.h"
#include "ui/form_units.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/list_pick.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

// Opens form windows and runs the loop that takes a form from its first field to a result.
// open_form_window sizes the window and records its field table in `forms`; form_edit accepts a
// window only if that record matches, then edits one field per pass until Enter or Esc ends it.
// Each pass sets up the keys, menu and help of the current field, calls its editor and acts on the
// ending key, and a field's check can hold the cursor in place. Meanwhile form_edit publishes its
// state as the active form, which the row drawing reads. form_run joins opening, editing and
// closing.
const char* const TXT_QUIT_HERE = "Quit here - are you sure?";
const char* const TXT_UNITS_HELP = "({Ctrl U} sets units)";
const char* const TXT_LIST_HELP = " (press {F10} for list)";
const char* const TXT_TIME_HELP = "(press {F10} for current time)";

using namespace form_detail;

namespace {

constexpr int FORM_TOP = 3;

// The forms' pop-up menu, with and without "List".
const menu_item FORM_MENU[] = {
    {"List", "pop up a list for this entry", KEY_F10},
    {"Print", "write this window to disk or printer", KEY_ALT_P},
    {"Exit{ }", "Done here", KEY_ESC},
};

// Which fields an open form window holds.
struct open_form {
  form_field* fields = nullptr;
  int count = 0;
};
struct forms_state {
  // Indexed by window handle. It keeps the caller's pointer, so the field table must outlive the
  // open form.
  open_form by_window[MAX_WINDOWS];
};
forms_state forms;

bool has_list(const form_field& f) {
  const int kind = field_kind(f);
  return f.on_f10 || kind == FIELD_CHOICE || kind == FIELD_CHOICE_WORD || kind == FIELD_DATE;
}

// F10 (when the field has a list), Ctrl U, the moves to the fields before
// and after, Alt P, Enter, Esc.
std::vector<int> exit_keys_for(const form_field& f, bool has_before, bool has_after) {
  std::vector<int> keys;
  if (has_list(f)) keys.push_back(KEY_F10);
  keys.push_back(KEY_CTRL_U);
  if (has_before) keys.push_back(KEY_UP);
  if (has_after) keys.push_back(KEY_DOWN);
  if (has_before) keys.push_back(KEY_PGUP);
  if (has_after) keys.push_back(KEY_PGDN);
  if (has_before) keys.push_back(KEY_CTRL_PGUP);
  if (has_after) keys.push_back(KEY_CTRL_PGDN);
  keys.push_back(KEY_ALT_P);
  keys.push_back(KEY_ENTER);
  keys.push_back(KEY_ESC);
  // Ends the list: the editor gets a bare pointer and no length.
  keys.push_back(0);
  return keys;
}

// The help text cut to the screen width; braces take no room.
std::string cut_to_screen(const std::string& text) {
  const int columns = screen_columns();
  int shown = 0;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    // Braces are skipped before the limit is tested, so a closing brace right after the last
    // visible character is kept with its opening one.
    if (text[i] == '{' || text[i] == '}') continue;
    if (shown == columns) break;
    ++shown;
  }
  return text.substr(0, i);
}

std::string help_for(const form_field& f) {
  const int kind = field_kind(f);
  const char* base = f.help;
  if (!base) base = kind == FIELD_CHOICE || kind == FIELD_CHOICE_WORD ? TXT_CHOICE_HELP : kind == FIELD_DATE ? TXT_DATE_HELP : "";
  std::string text;
  // A two-way choice such as No/Yes, without an F10 function of its own, gets no list hint,
  // although F10 still opens its list.
  if (kind == FIELD_LENGTH)
    text = message_format("%s %s", base, TXT_UNITS_HELP);
  else if (f.on_f10 || ((kind == FIELD_CHOICE || kind == FIELD_CHOICE_WORD) && f.param > 2))
    text = message_format("%s%s", base, TXT_LIST_HELP);
  else if (kind == FIELD_DATE)
    text = message_format("%s %s", base, TXT_TIME_HELP);
  else
    text = base;
  return cut_to_screen(text);
}

// The bytes of a field's variable, to tell whether an edit changed it.
std::string value_bytes(const form_field& f) {
  if (!f.value) return "";
  const char* p = static_cast<const char*>(f.value);
  switch (field_kind(f)) {
    case FIELD_TEXT:
      // Stops at the NUL, so leftover bytes behind a shortened text don't count as a change.
      return std::string(p, strnlen(p, static_cast<size_t>(std::abs(f.param))));
    case FIELD_FILE_EXISTING:
    case FIELD_FILE_NEW:
    case FIELD_FILE_APPEND:
    case FIELD_FILE_ANY:
      return std::string(p, strnlen(p, FILE_NAME_FIELD_SIZE - 1));
    case FIELD_DATE:
      return std::string(p, strnlen(p, DATE_TEXT_SIZE - 1));
    case FIELD_BYTE:
    case FIELD_CHOICE:
      return std::string(p, 1);
    case FIELD_WORD:
    case FIELD_CHOICE_WORD:
    case FIELD_HEX:
      return std::string(p, 2);
    case FIELD_LONG:
    case FIELD_FLOAT:
    case FIELD_LENGTH:
      return std::string(p, 4);
    case FIELD_DOUBLE:
      return std::string(p, 8);
    default:
      return "";
  }
}

bool text_kind(int kind) {
  return kind == FIELD_TEXT || kind == FIELD_DATE || (kind >= FIELD_FILE_EXISTING && kind <= FIELD_FILE_APPEND) ||
         kind == FIELD_FILE_ANY;
}

void f10_on_field(form_state& st, int field) {
  form_field& f = st.fields[field];
  const int kind = field_kind(f);
  if (f.on_f10) {
    f.on_f10(f.value);
  } else if (kind == FIELD_DATE) {
    date_now(static_cast<char*>(f.value));
  } else if (kind == FIELD_CHOICE || kind == FIELD_CHOICE_WORD) {
    value_text(f);  // an index out of range corrected first
    const int current = kind == FIELD_CHOICE ? *static_cast<uint8_t*>(f.value) : *static_cast<int16_t*>(f.value);
    int key = 0;
    const int chosen = list_pick(f.param, current, f.choices, &key, "%s", f.label ? f.label : "");
    if (kind == FIELD_CHOICE)
      *static_cast<uint8_t*>(f.value) = static_cast<uint8_t>(chosen);
    else
      *static_cast<int16_t*>(f.value) = static_cast<int16_t>(chosen);
  }
  // Redraws the whole form because an F10 function can have changed other variables too.
  list_view_redraw(st.window, form_draw_field);
}

void switch_units(form_state& st) {
  for (int i = 0; i < st.count; ++i) {
    form_field& f = st.fields[i];
    if (field_kind(f) != FIELD_LENGTH) continue;
    const int unit = length_unit_switched(length_unit_index(f));
    // Keeps the digit counts and replaces the hundreds: 142 (mm) becomes 42 (inch), and 42 becomes
    // 142. The stored nanometres stay as they are, so form_edit doesn't count this as a change.
    // The new unit remains in the caller's table after the form ends.
    f.param = static_cast<int16_t>(unit * 100 + f.param % 100);
  }
  list_view_redraw(st.window, form_draw_field);
}

// The cursor after a move: off a separator row, once more in the
// direction of the key, then down if that found none.
int settle_on_field(form_state& st, int key, int row) {
  if (row < 0) return st.field_row[0];
  if (st.row_field[static_cast<size_t>(row)] >= 0) return row;
  const bool down = key == KEY_DOWN || key == KEY_PGDN || key == KEY_CTRL_PGDN;
  row = list_view_goto(st.window, row + (down ? 1 : -1), form_draw_field);
  // Stepping down one row is enough here, since display_rows puts a field after each separator.
  if (row >= 0 && st.row_field[static_cast<size_t>(row)] < 0)
    row = list_view_goto(st.window, row + 1, form_draw_field);
  return row;
}

int open_form_window(form_field* fields, int count, int extra_rows, const std::string& title) {
  if (!fields || count <= 0) return -1;
  int widest = static_cast<int>(title.size()) + 3;
  for (int i = 0; i < count; ++i) {
    const int label = static_cast<int>(std::strlen(fields[i].label ? fields[i].label : ""));
    widest = std::max(widest, label + value_width(fields[i]));
  }
  const int width = widest + 4;
  const int rows = static_cast<int>(display_rows(fields, count).size());
  // The window keeps its row and gets no taller than the screen below it.
  const int height = std::clamp(rows + 4 + std::max(extra_rows, 0), 3, std::max(screen_rows() - FORM_TOP, 3));
  const int handle = window_open_centred(FORM_TOP, FORM_TOP + height - 1, width, ROLE_VALUE);
  if (handle < 0) return -1;
  window_title(handle, "%s...", title.c_str());
  window_header(handle, "%s", "");  // a blank row above the fields
  forms.by_window[handle] = {fields, count};
  return handle;
}

}  // namespace

int form_open(form_field* fields, int count, const char* title_format, ...) {
  va_list args;
  va_start(args, title_format);
  const std::string title = message_vformat(title_format ? title_format : "", args);
  va_end(args);
  return open_form_window(fields, count, 0, title);
}

int form_open_tall(form_field* fields, int count, int extra_rows, const char* title_format, ...) {
  va_list args;
  va_start(args, title_format);
  const std::string title = message_vformat(title_format ? title_format : "", args);
  va_end(args);
  return open_form_window(fields, count, extra_rows, title);
}

int form_edit(int window, form_field* fields, int confirm_quit) {
  if (window < 0 || window >= MAX_WINDOWS || !window_get(window) || !fields || forms.by_window[window].fields != fields)
    return -1;
  form_state st;
  st.window = window;
  st.fields = fields;
  st.count = forms.by_window[window].count;
  st.row_field = display_rows(fields, st.count);
  st.field_row.assign(static_cast<size_t>(st.count), 0);
  // Inverts row_field: {0, -1, 1} gives field rows {0, 2}.
  for (size_t r = 0; r < st.row_field.size(); ++r)
    if (st.row_field[r] >= 0) st.field_row[static_cast<size_t>(st.row_field[r])] = static_cast<int>(r);
  st.outer = active_form();
  // Must come before list_view_start, whose draw function finds its rows through the active form.
  set_active_form(&st);

  input_context saved;
  input_context_save(&saved);
  // Fills empty dates before the first drawing. `before` is read later, so this doesn't count as a
  // change by the user.
  for (int i = 0; i < st.count; ++i)
    if (field_kind(fields[i]) == FIELD_DATE && fields[i].value && !static_cast<char*>(fields[i].value)[0])
      date_now(static_cast<char*>(fields[i].value));
  int row = list_view_start(window, st.field_row[0], static_cast<int>(st.row_field.size()), form_draw_field);

  int result = 0;
  for (;;) {
    const int field = st.row_field[static_cast<size_t>(row)];
    form_field& f = fields[field];
    const std::vector<int> exit_keys = exit_keys_for(f, field > 0, field < st.count - 1);
    // "List" is the first entry of FORM_MENU, so starting one entry later gives the menu without
    // it.
    if (has_list(f))
      menu_attach(FORM_MENU, 3);
    else
      menu_attach(FORM_MENU + 1, 2);
    input_context_help("%s", help_for(f).c_str());

    // Length fields are left out here because their check expects a double in the field's unit,
    // not the stored nanometres.
    if (field_kind(f) != FIELD_LENGTH && f.check) {
      const int answer = f.check(f.value, -1);
      if (answer) redraw_for_check(st, field, answer);
    }
    const struct window* w = window_get(window);
    const int screen_row = list_view_screen_row(window, row);
    // Must match where form_draw_field ends the label, so it is worked out from the same
    // label_text on each pass.
    const int column = w->left + 2 + static_cast<int>(label_text(f).size());
    // Read after the first check, so a value which that check adjusts is not taken for an edit.
    const std::string before = value_bytes(f);
    bool stay = false;
    const int key = edit_field(st, field, screen_row, column, exit_keys.data(), &stay);
    if (text_kind(field_kind(f))) list_view_draw_entry(window, row, form_draw_field);
    if (key == KEY_F10) {
      f10_on_field(st, field);
      // F10 skips the second check; the one at the top of the next pass sees the new value. The
      // change has to be noted now because `before` is read afresh there.
      if (value_bytes(f) != before) st.result = 1;
      continue;
    }
    if (field_kind(f) != FIELD_LENGTH && f.check) {
      const int answer = f.check(f.value, -1);
      if (answer) {
        redraw_for_check(st, field, answer);
        stay = true;
      }
    }
    if (value_bytes(f) != before) st.result = 1;
    // Esc is handled before `stay`, so a field whose check keeps refusing can't trap the user.
    // What was typed stays in the variables.
    if (key == KEY_ESC) {
      if (!confirm_quit || ask_yes_no("%s", TXT_QUIT_HERE) == 1) {
        result = -1;
        break;
      }
      continue;
    }
    // Holds back Enter, the moves and Ctrl U while the field is refused.
    if (stay) continue;
    if (key == KEY_ENTER) {
      result = st.result;
      break;
    }
    if (key == KEY_CTRL_U) {
      switch_units(st);
      continue;
    }
    if (key == 0) continue;  // the field asks to be edited again
    // The keys left over, the moves and Alt P, go to the list view, and the row it returns is
    // shifted off a separator.
    row = settle_on_field(st, key, list_view_key(key, window, form_draw_field));
  }
  input_context_restore(&saved);
  // `st` ends with this call, so the pointer must go back to the outer form on either way out of
  // the loop.
  set_active_form(st.outer);
  return result;
}

int form_run(form_field* fields, int count, const char* title_format, ...) {
  va_list args;
  va_start(args, title_format);
  const std::string title = message_vformat(title_format ? title_format : "", args);
  va_end(args);
  cursor_push();
  const int window = open_form_window(fields, count, 0, title);
  if (window < 0) {
    cursor_pop();
    return -1;
  }
  const int result = form_edit(window, fields, 0);
  window_close(window);
  // Without this, a later form_edit on the same handle could still match the closed form's fields.
  forms.by_window[window] = open_form{};
  cursor_pop();
  return result;
}

void forms_reset() {
  forms = forms_state{};
  set_active_form(nullptr);
  form_detail::reset_hooks();
}
