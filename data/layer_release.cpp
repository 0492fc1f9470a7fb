// The release question and the release of a layer's data.
#include "data/layer_release.h"

#include "core/messages.h"
#include "core/shown_name.h"
#include "data/layer_store.h"
#include "data/layer_table.h"

const char* const TXT_RELEASE_LAYER = "Loaded data for \"%s\" will be released - OK?";

int release_layer(int layer) {
  if (!layer_index_valid(layer) || !layer_holds_data(layer)) return 1;
  const int answer = ask_yes_no(TXT_RELEASE_LAYER, shown_name(layer_file_name(layer)).c_str());
  // Only 1 counts as consent; negative answers become -1 and all others 0.
  if (answer != 1) return answer < 0 ? -1 : 0;
  release_layer_storage(layer);
  // release_layer_storage clears just the LAYER_HOLDS_DATA bit, so the remaining layer flags are
  // dropped here.
  layer_table[layer].flags = 0;
  return 1;
}
