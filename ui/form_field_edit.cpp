// Editing one form field with the editor of its kind.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/form_date.h"
#include "ui/form_editors.h"
#include "ui/form_internal.h"
#include "ui/form_units.h"
#include "ui/key_codes.h"
#include "ui/line_edit.h"
#include "ui/list_view.h"

namespace {

// While the hook is null, file name fields fall back to the plain line editor in edit_field.
struct form_hooks {
  form_file_name_hook file_name = nullptr;
};
form_hooks hooks;

// The editing width of a whole-number field; 0 takes the digits of the
// variable's type.
int whole_width(const form_field& f, int digits_of_type) { return f.param == 0 ? digits_of_type : f.param; }

// The numbers are those of the modes in ui/file_name_edit.h: 1 must exist, 0 to write, -1 write or
// append, and -2 any name for the remaining kind.
int file_name_mode(int kind) {
  switch (kind) {
    case FIELD_FILE_EXISTING:
      return 1;
    case FIELD_FILE_NEW:
      return 0;
    case FIELD_FILE_APPEND:
      return -1;
    default:
      return -2;
  }
}

int edit_text_field(char* text, int max_length, int width, int char_class, int row, int column, const int* exit_keys,
                    int role) {
  // Each edit starts at the first character; where the cursor ends is not kept.
  int cursor = 0;
  return line_edit(row, column, text, nullptr, max_length, exit_keys, nullptr, char_class, &cursor, role, 0, 1, width);
}

// Edits a length in the field's unit: the stored integer is converted, offered to the check,
// edited, checked again and converted back if it changed.
int edit_length(form_detail::form_state& st, int field, int row, int column, const int* exit_keys, bool* stay) {
  form_field& f = st.fields[field];
  const int unit = form_detail::length_unit_index(f);
  int32_t* variable = static_cast<int32_t*>(f.value);
  // Kept apart from number, so that the test after the edit also notices a change made by the
  // first check.
  const double shown = length_in_units(*variable, unit);
  double number = shown;
  if (f.check) {
    const int answer = f.check(&number, unit);
    // This first answer leads to a redraw and no more; the one after the edit decides whether the
    // cursor stays in the field.
    if (answer) form_detail::redraw_for_check(st, field, answer);
  }
  int key = 0;
  double typed = edit_real(row, column, number, &key, form_detail::length_integer_digits(f),
                           form_detail::length_decimals(f), exit_keys, form_detail::value_role(f));
  int answer = 0;
  if (f.check) answer = f.check(&typed, unit);
  // An untouched length is not converted back, so passing through a field cannot shift the stored
  // value by rounding.
  if (typed != shown) *variable = length_from_units(typed, unit);
  if (answer) {
    form_detail::redraw_for_check(st, field, answer);
    *stay = true;
  }
  return key;
}

}  // namespace

void form_file_name_set_hook(form_file_name_hook edit) { hooks.file_name = edit; }
int form_file_name_hook_is_set() { return hooks.file_name ? 1 : 0; }
form_file_name_hook form_file_name_hook_current() { return hooks.file_name; }

namespace form_detail {

void redraw_for_check(form_state& st, int field, int answer) {
  // -1 redraws the whole window, for a check that affects other fields; another answer redraws
  // just this field's row.
  if (answer == -1)
    list_view_redraw(st.window, form_draw_field);
  else
    list_view_draw_entry(st.window, st.field_row[static_cast<size_t>(field)], form_draw_field);
}

// Picks the editor by the field's kind, stores the result through f.value and returns the key that
// ended the edit. *stay tells the caller that the entry was not accepted and the field is to be
// edited again.
int edit_field(form_state& st, int field, int row, int column, const int* exit_keys, bool* stay) {
  form_field& f = st.fields[field];
  const int role = value_role(f);
  const int kind = field_kind(f);
  // Kinds without an editor return this, as if the user had pressed Esc.
  int key = KEY_ESC;
  *stay = false;
  switch (kind) {
    case FIELD_TEXT:
      key = edit_text_field(static_cast<char*>(f.value), f.param, std::abs(f.param), EDIT_ANY, row, column, exit_keys,
                            role);
      break;
    case FIELD_BYTE: {
      // Three digits can hold up to 999, so the result is limited before the cast: 300 becomes 255
      // instead of wrapping to 44.
      uint8_t* v = static_cast<uint8_t*>(f.value);
      *v = static_cast<uint8_t>(std::min(edit_unsigned(row, column, *v, &key, whole_width(f, 3), exit_keys, role), 255ul));
      break;
    }
    case FIELD_WORD: {
      // Five digits reach 99999, so the value is limited to 65535 before it is narrowed.
      uint16_t* v = static_cast<uint16_t*>(f.value);
      *v = static_cast<uint16_t>(
          std::min(edit_unsigned(row, column, *v, &key, whole_width(f, 5), exit_keys, role), 65535ul));
      break;
    }
    case FIELD_LONG: {
      // The default of 11 characters is ten digits and a sign.
      int32_t* v = static_cast<int32_t*>(f.value);
      *v = static_cast<int32_t>(edit_long(row, column, *v, &key, whole_width(f, 11), exit_keys, role));
      break;
    }
    case FIELD_HEX: {
      // The default four digits end at FFFF; the limit matters when f.param allows more.
      uint16_t* v = static_cast<uint16_t*>(f.value);
      *v = static_cast<uint16_t>(std::min(edit_hex(row, column, *v, &key, whole_width(f, 4), exit_keys, role), 0xFFFFul));
      break;
    }
    case FIELD_FLOAT: {
      float* v = static_cast<float*>(f.value);
      // f.param packs both counts: 52 means 5 integer digits and 2 decimals, a field of 8
      // characters with the point.
      const double typed = edit_real(row, column, *v, &key, f.param / 10, f.param % 10, exit_keys, role);
      // An unchanged text leaves the variable exactly as it was.
      if (typed != static_cast<double>(*v)) *v = static_cast<float>(typed);
      break;
    }
    case FIELD_DOUBLE: {
      // Needs no comparison as for float: edit_real returns an unchanged value exactly, and no
      // conversion follows.
      double* v = static_cast<double*>(f.value);
      *v = edit_real(row, column, *v, &key, f.param / 10, f.param % 10, exit_keys, role);
      break;
    }
    case FIELD_CHOICE:
    case FIELD_CHOICE_WORD: {
      // A negative count becomes 0, for which choice_cycle returns at once with Esc and the same
      // index.
      const int count = std::max<int>(f.param, 0);
      value_text(f);  // corrects an index out of range
      // Read after value_text, so that the corrected index is used. FIELD_CHOICE keeps its index
      // in one byte, the other kind in a signed 16-bit word.
      const int current = kind == FIELD_CHOICE ? *static_cast<uint8_t*>(f.value) : *static_cast<int16_t*>(f.value);
      // The 1 is stay: space and letters change the choice without leaving the field, and an exit
      // key or Esc ends the edit.
      const int chosen = choice_cycle(row, column, count, current, f.choices, &key, exit_keys, 1, role);
      if (kind == FIELD_CHOICE)
        *static_cast<uint8_t*>(f.value) = static_cast<uint8_t>(chosen);
      else
        *static_cast<int16_t*>(f.value) = static_cast<int16_t>(chosen);
      break;
    }
    case FIELD_FILE_EXISTING:
    case FIELD_FILE_NEW:
    case FIELD_FILE_APPEND:
    case FIELD_FILE_ANY: {
      char* name = static_cast<char*>(f.value);
      if (hooks.file_name) {
        const int answer = hooks.file_name(row, column, name, f.extension, file_name_mode(kind), FILE_NAME_FIELD_WIDTH,
                                           exit_keys, &key);
        // Answer 0 asks for another edit of the name, unless the user is leaving with Esc.
        if (answer == 0 && key != KEY_ESC) *stay = true;
      } else {
        key = edit_text_field(name, -(FILE_NAME_FIELD_SIZE - 1), FILE_NAME_FIELD_WIDTH, EDIT_FILE_NAME, row, column,
                              exit_keys, role);
      }
      break;
    }
    case FIELD_LENGTH:
      key = edit_length(st, field, row, column, exit_keys, stay);
      break;
    case FIELD_DATE: {
      char* text = static_cast<char*>(f.value);
      key = edit_text_field(text, DATE_TEXT_SIZE - 1, DATE_TEXT_SIZE - 1, EDIT_ANY, row, column, exit_keys, role);
      // Esc and F10 leave without the check. After another key a wrong date has shown its message
      // and the field is edited again, with the typed text still in it.
      if (key != KEY_ESC && key != KEY_F10 && !date_check(text)) *stay = true;
      break;
    }
    default:
      break;
  }
  return key;
}

// Back to no hook, so file name fields use the plain line editor again.
void reset_hooks() { hooks = form_hooks{}; }

}  // namespace form_detail
