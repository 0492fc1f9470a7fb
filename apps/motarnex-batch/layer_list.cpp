// The layer-list syntax of motarnex-batch's options.
#include "apps/motarnex-batch/layer_list.h"

#include "ui/range_list.h"

// Turns the parser's choice into flags; on a result of 0 or -1 each flag is false, never left
// stale.
int select_layers(const std::string& text, bool flags[LAYER_COUNT]) {
  unsigned char chosen[LAYER_COUNT] = {};
  const int result = range_list_parse(text.c_str(), LAYER_COUNT, chosen);
  for (int i = 0; i < LAYER_COUNT; ++i) flags[i] = result > 0 && chosen[i] != 0;
  return result;
}
