// Shared by the form modules only: the state of the form being edited and
// the per-field texts.
#pragma once

#include <string>
#include <vector>

#include "ui/forms.h"

namespace form_detail {

// A form between the start and the end of form_edit. A check or F10
// function may edit another form meanwhile; it keeps the outer one's state
// and puts it back when it ends.
struct form_state {
  int window = -1;
  form_field* fields = nullptr;
  int count = 0;
  std::vector<int> row_field;  // field of each display row, -1 for a separator
  std::vector<int> field_row;  // display row of each field
  int result = 0;
  form_state* outer = nullptr;
};

form_state* active_form();
void set_active_form(form_state* state);

int field_kind(const form_field& f);
// "%s: ", "%s %s: " with the unit name or "(hex)".
std::string label_text(const form_field& f);
// The value as the form shows it (a choice index out of range is corrected
// and stored back first).
std::string value_text(const form_field& f);
// Characters the value takes in the window-width rule.
int value_width(const form_field& f);
int value_role(const form_field& f);
// The display rows of a field table: a separator before a field with
// FIELD_RULE_BEFORE (motarnex: not before the first field).
std::vector<int> display_rows(const form_field* fields, int count);

// FIELD_LENGTH's parts of param.
int length_unit_index(const form_field& f);
int length_integer_digits(const form_field& f);
int length_decimals(const form_field& f);

// Edits one field at (row, column) with `exit_keys`: the ending key.
// `stay` is set when the field's check (or the date check) wants the cursor
// kept on the field.
int edit_field(form_state& st, int field, int row, int column, const int* exit_keys, bool* stay);
// Redraws for a check's answer: all rows for -1, else the field's row.
void redraw_for_check(form_state& st, int field, int answer);
// The installed file-name entry removed.
void reset_hooks();

}  // namespace form_detail
