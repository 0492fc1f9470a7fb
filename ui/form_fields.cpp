// What a form field looks like: its label, its value as text, the widths
// of the window rule, and the form's draw function for the scrolling list.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/form_date.h"
#include "ui/form_editors.h"
#include "ui/form_internal.h"
#include "ui/form_units.h"
#include "ui/key_reader.h"
#include "ui/list_view.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

// Turns field descriptors into label and value text, measures them for the window width, and
// paints or copies one display row at a time. form_draw_field is the list view's callback: it
// finds the row's field through the active form's row_field, joins label_text and value_text, and
// writes to the screen or the caller's buffer. The active form pointer is shared state, so
// form_edit must set it before the list view draws. Building the text of a choice value may also
// write to the caller's variable.
const char* const NO_YES_CHOICES[2] = {"No", "Yes"};

namespace form_detail {

namespace {

// Points at a form_state that lives on form_edit's stack, so it must be set back to the outer form
// before that call returns.
form_state* active = nullptr;

constexpr uint8_t SEPARATOR_CHAR = 196;  // a single horizontal line

int choice_count(const form_field& f) { return std::max<int>(f.param, 0); }

// The choice index of a choice field, held inside the list.
int corrected_choice(const form_field& f) {
  const int count = choice_count(f);
  // The two choice kinds differ in storage size: one unsigned byte or a signed 16-bit word. Using
  // the wrong size would touch the neighbouring bytes.
  int index = field_kind(f) == FIELD_CHOICE ? *static_cast<uint8_t*>(f.value) : *static_cast<int16_t*>(f.value);
  // With 3 choices a stored 7 becomes 2 and a word of -1 becomes 0. The inner max keeps the upper
  // bound from dropping below 0 when the count is 0, which std::clamp doesn't allow.
  const int fixed = std::clamp(index, 0, std::max(count - 1, 0));
  if (fixed != index) {
    if (field_kind(f) == FIELD_CHOICE)
      *static_cast<uint8_t*>(f.value) = static_cast<uint8_t>(fixed);
    else
      *static_cast<int16_t*>(f.value) = static_cast<int16_t>(fixed);
  }
  return fixed;
}

std::string padded(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.resize(static_cast<size_t>(width), ' ');
  return text;
}

// A text variable of at most `room` characters.
std::string text_of(const form_field& f, int room) {
  const char* text = static_cast<const char*>(f.value);
  return std::string(text, strnlen(text, static_cast<size_t>(room)));
}

}  // namespace

form_state* active_form() { return active; }
void set_active_form(form_state* state) { active = state; }

int field_kind(const form_field& f) { return f.kind & FIELD_KIND_MASK; }

// For param 142 these three give unit 1 (mm), 4 integer digits and 2 decimals.
int length_unit_index(const form_field& f) { return f.param / 100; }
int length_integer_digits(const form_field& f) { return f.param / 10 % 10; }
int length_decimals(const form_field& f) { return f.param % 10; }

std::string label_text(const form_field& f) {
  const char* label = f.label ? f.label : "";
  switch (field_kind(f)) {
    case FIELD_LENGTH:
      return message_format("%s %s: ", label, length_unit_of(length_unit_index(f)).name);
    case FIELD_HEX:
      return message_format("%s %s: ", label, "(hex)");
    default:
      return message_format("%s: ", label);
  }
}

std::string value_text(const form_field& f) {
  if (!f.value) return "";
  const int digits = f.param / 10, decimals = f.param % 10;
  switch (field_kind(f)) {
    case FIELD_TEXT:
      return padded(text_of(f, std::abs(f.param)), std::abs(f.param));
    case FIELD_BYTE:
      return message_format("%d", *static_cast<uint8_t*>(f.value));
    case FIELD_WORD:
      return message_format("%d", *static_cast<uint16_t*>(f.value));
    case FIELD_LONG:
      return message_format("%ld", static_cast<long>(*static_cast<int32_t*>(f.value)));
    case FIELD_FLOAT:
      return message_format("%-*.*f", real_field_width(digits, decimals), decimals,
                            static_cast<double>(*static_cast<float*>(f.value)));
    case FIELD_DOUBLE:
      return message_format("%-*.*f", real_field_width(digits, decimals), decimals, *static_cast<double*>(f.value));
    case FIELD_CHOICE:
    case FIELD_CHOICE_WORD: {
      // Leaves before corrected_choice, so an empty list doesn't change the stored index.
      if (!f.choices || choice_count(f) == 0) return "";
      const char* text = f.choices[corrected_choice(f)];
      return text ? text : "";
    }
    case FIELD_FILE_EXISTING:
    case FIELD_FILE_NEW:
    case FIELD_FILE_APPEND:
    case FIELD_FILE_ANY:
      return padded(text_of(f, FILE_NAME_FIELD_SIZE - 1), FILE_NAME_FIELD_WIDTH);
    case FIELD_LENGTH:
      return message_format("%-*.*f", real_field_width(length_integer_digits(f), length_decimals(f)),
                            length_decimals(f),
                            length_in_units(*static_cast<int32_t*>(f.value), length_unit_index(f)));
    case FIELD_HEX:
      return message_format("%x", *static_cast<uint16_t*>(f.value));
    case FIELD_DATE:
      return text_of(f, DATE_TEXT_SIZE - 1);
    default:
      return "";
  }
}

int value_width(const form_field& f) {
  const int digits = f.param / 10, decimals = f.param % 10;
  switch (field_kind(f)) {
    case FIELD_FLOAT:
    case FIELD_DOUBLE:
      return digits + decimals + 3;
    case FIELD_LENGTH:
      // The window rule adds this to the bare label, so it includes what label_text puts around
      // the unit: param 142 gives 16, which is 7 for the number and 9 for a blank, the
      // six-character unit name and ": ".
      return length_integer_digits(f) + length_decimals(f) + 10;
    case FIELD_CHOICE:
    case FIELD_CHOICE_WORD: {
      int longest = 0;
      for (int i = 0; f.choices && i < choice_count(f); ++i)
        longest = std::max(longest, static_cast<int>(f.choices[i] ? std::strlen(f.choices[i]) : 0));
      return longest;
    }
    case FIELD_FILE_EXISTING:
    case FIELD_FILE_NEW:
    case FIELD_FILE_APPEND:
    case FIELD_FILE_ANY:
      return FILE_NAME_FIELD_WIDTH;
    case FIELD_HEX:
      // Counts the blank and "(hex)" that label_text adds, then the digits: param 4 gives 5 + 4 +
      // 1 = 10.
      return static_cast<int>(std::strlen("(hex)")) + std::abs(f.param) + 1;
    case FIELD_DATE:
      return DATE_TEXT_SIZE - 1;
    default:
      return std::abs(f.param);
  }
}

int value_role(const form_field& f) { return f.kind & FIELD_PLAIN ? ROLE_PLAIN : ROLE_VALUE; }

std::vector<int> display_rows(const form_field* fields, int count) {
  // Three fields with a rule before the second give {0, -1, 1, 2}. A -1 is always followed by a
  // field, which settle_on_field relies on when it steps down one row.
  std::vector<int> rows;
  for (int i = 0; i < count; ++i) {
    const bool first_ignored = i == 0 && key_program() == KEY_PROGRAM_MOTARNEX;
    if ((fields[i].kind & FIELD_RULE_BEFORE) && !first_ignored) rows.push_back(-1);
    rows.push_back(i);
  }
  return rows;
}

}  // namespace form_detail

void form_draw_field(int row, char* copy) {
  using namespace form_detail;
  form_state* st = active_form();
  if (!st || row < 0 || row >= static_cast<int>(st->row_field.size())) {
    if (copy) copy[0] = '\0';
    return;
  }
  const int columns = window_interior_columns(st->window);
  const int field = st->row_field[static_cast<size_t>(row)];
  if (field < 0) {
    if (copy) {
      // Leaves room for the NUL when the window is wider than the copy buffer.
      const int n = std::clamp(columns, 0, LIST_COPY_SIZE - 1);
      std::memset(copy, '-', static_cast<size_t>(n));
      copy[n] = '\0';
      return;
    }
    int r = 0, c = 0;
    // The row is painted where the text cursor stands, so the cursor must be placed before this
    // function is called.
    cursor_get(&r, &c);
    const std::string line(static_cast<size_t>(std::max(columns, 0)), static_cast<char>(SEPARATOR_CHAR));
    screen_put_text(r, c, line.c_str(), static_cast<int>(line.size()), screen_state.current_color);
    return;
  }
  const form_field& f = st->fields[field];
  const std::string label = label_text(f);
  const std::string value = value_text(f);
  if (copy) {
    // Drops the padding of value_text, and the label's own last blank when the value is empty.
    std::string text = label + value;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::snprintf(copy, LIST_COPY_SIZE, "%s", text.c_str());
    return;
  }
  int r = 0, c = 0;
  cursor_get(&r, &c);
  // Nothing is drawn over the frame.
  const int room = std::max(columns - 1, 0);
  // The label has first claim on the room: 30 columns leave 29 cells, so after a label of 10 a
  // value of 25 is cut to 19.
  const int label_cells = std::min(static_cast<int>(label.size()), room);
  screen_put_text(r, c + 1, label.c_str(), label_cells, screen_state.current_color);
  const int value_cells = std::min(static_cast<int>(value.size()), room - label_cells);
  if (value_cells > 0)
    screen_put_text(r, c + 1 + label_cells, value.c_str(), value_cells, color_role_color(value_role(f)));
}
