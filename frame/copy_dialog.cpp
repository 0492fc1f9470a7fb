// The Copy and Copy NC forms.
#include "frame/copy_dialog.h"

#include <cstdio>
#include <cstring>

#include "data/layer_table.h"
#include "frame/config_record.h"
#include "output/copy_layers.h"
#include "ui/forms.h"
#include "ui/range_list.h"

namespace {

// Runs the copy form and hands its choices to copy_layers_run. The form's destination check
// replaces the typed number with the one copy_destination_check allows and returns 1 if that
// changed it. Layers count from 1 on the form and from 0 in the program, so copy_layers adds one
// to the presets and takes it off the destination again.
int check_destination(void* value, int) {
  uint8_t* typed = static_cast<uint8_t*>(value);
  const int checked = copy_destination_check(*typed);
  if (checked == *typed) return 0;
  *typed = static_cast<uint8_t>(checked);
  return 1;
}

}  // namespace

long copy_layers(int current_layer, int to_nc) {
  char sources_text[51];
  std::snprintf(sources_text, sizeof sources_text, "%d", current_layer + 1);
  uint8_t destination = static_cast<uint8_t>(copy_default_destination() + 1);
  // A reference, so what is stored through it after the form is there the next time.
  copy_choices& remembered = copy_remembered(to_nc);
  uint8_t pads = static_cast<uint8_t>(remembered.pads ? 1 : 0);
  uint8_t traces = static_cast<uint8_t>(remembered.traces ? 1 : 0);
  form_field fields[] = {
      {sources_text, FIELD_TEXT, 50, "Source Layer(s)", "list by number", nullptr, nullptr, nullptr, nullptr},
      {&destination, FIELD_BYTE, 2, "Destination", "list by number", check_destination, nullptr, nullptr, nullptr},
      {&pads, FIELD_CHOICE, 2, "Pads", "Do/Don't copy pads", nullptr, NO_YES_CHOICES, nullptr, nullptr},
      {&traces, FIELD_CHOICE, 2, "Traces", "Do/Don't copy traces", nullptr, NO_YES_CHOICES, nullptr, nullptr},
  };
  unsigned char flags[LAYER_COUNT] = {};
  // A selection that means nothing has been shown as an error: the form
  // comes back with what was typed.
  for (;;) {
    if (form_run(fields, sizeof fields / sizeof fields[0], "%s", to_nc ? "Copy NC" : "Copy Layers") < 0) return -1;
    // Stored before the layer list is parsed, so the choices are remembered even when the list is
    // refused.
    remembered.pads = pads;
    remembered.traces = traces;
    if (range_list_parse(sources_text, LAYER_COUNT, flags) >= 0) break;
  }
  bool sources[LAYER_COUNT];
  for (int i = 0; i < LAYER_COUNT; ++i) sources[i] = flags[i] != 0;
  // The destination passes the check once more before it becomes 0-based: a 5 that stands goes on
  // as 4.
  return copy_layers_run(sources, copy_destination_check(destination) - 1, pads, traces, to_nc,
                         system_config.display_units);
}
