// The data library's reset and its upward hooks.
#include "data/data_library.h"

#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/far_table.h"
#include "data/heap.h"
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "data/layer_table.h"

void data_reset() {
  aperture_lists_reset();
  drill_rack_reset();
  aperture_sets_reset();
  layer_store_reset();
  // The layers' copy nodes are the heap's (their blocks are the store's).
  for (int layer = 0; layer < LAYER_COUNT; ++layer) free_copy_nodes(layer);
  layer_table_reset();
  far_table_reset();
  heap_reset();
}

std::vector<service_hook> data_hooks() {
  return {
      {"capture_release_set_hook", capture_release_hook_is_set,
       [] { capture_release_set_hook(nullptr); }, HOOK_BATCH},
      {"aperture_list_screens_set_hook", aperture_list_screens_hook_is_set,
       [] { aperture_list_screens_set_hook(nullptr); }, HOOK_BATCH},
      {"drill_rack_screens_set_hook", drill_rack_screens_hook_is_set,
       [] { drill_rack_screens_set_hook(nullptr); }, HOOK_BATCH},
  };
}
