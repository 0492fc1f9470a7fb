// The Invisible form.
#include "frame/invisible_form.h"

#include <cstdio>

#include "ui/forms.h"
#include "ui/range_list.h"

namespace {

// Asks for a selection by number and a target visibility, and fills both outputs only once the
// selection parses, so cancelling leaves them untouched.
constexpr int SET_TEXT_LENGTH = 50;
const char* const VISIBILITY_CHOICES[2] = {"Visible", "Invisible"};

}  // namespace

int invisible_form(int count, int cursor, int cursor_invisible, std::vector<int>* positions, int* invisible) {
  char set_text[SET_TEXT_LENGTH + 1];
  std::snprintf(set_text, sizeof set_text, "%d", cursor + 1);
  // Index into VISIBILITY_CHOICES: an invisible cursor position presets 0, "Visible".
  uint8_t to = cursor_invisible ? 0 : 1;
  form_field fields[] = {
      {set_text, FIELD_TEXT, SET_TEXT_LENGTH, "Set", "list by number", nullptr, nullptr, nullptr, nullptr},
      {&to, FIELD_CHOICE, 2, "To", nullptr, nullptr, VISIBILITY_CHOICES, nullptr, nullptr},
  };
  // One flag per position; a count of 0 still gets one byte, so data() points at real storage.
  std::vector<unsigned char> flags(static_cast<size_t>(count > 0 ? count : 1));
  for (;;) {
    if (form_run(fields, 2, "%s", "Invisible") < 0) return -1;
    if (range_list_parse(set_text, count, flags.data()) >= 0) break;
  }
  positions->clear();
  for (int p = 0; p < count; ++p)
    if (flags[static_cast<size_t>(p)]) positions->push_back(p);
  *invisible = to ? 1 : 0;
  return 1;
}
