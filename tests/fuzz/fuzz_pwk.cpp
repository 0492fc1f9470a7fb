// Fuzz target: a work in progress file (.PWK) restored as the batch tool
// restores it, then everything restored walked, purged, saved and restored
// again.
#include <cstdio>

#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/record_walk.h"
#include "frame/config_record.h"
#include "frame/work_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "viewer/viewer_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_begin();
  viewer_reset();
  config_reset();
  work_file_reset();
  fuzz_write("INPUT.PWK", data, size);
  if (read_work_file(fuzz_path("INPUT.PWK").c_str(), 0, nullptr) == 1) {
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
      layer_table[layer].extents_stale = 1;
      recompute_extents(layer, 1);
    }
    if (FILE* out = std::fopen("/dev/null", "w")) {
      write_record_dump(out);
      std::fclose(out);
    }
    if (write_work_file(fuzz_path("AGAIN.PWK").c_str()) == 1)
      read_work_file(fuzz_path("AGAIN.PWK").c_str(), 0, nullptr);
  }
  fuzz_end();
  viewer_reset();
  return 0;
}
