// Marks of the readings that did not keep everything.
#include "readers/read_completeness.h"

#include "data/layer_table.h"

namespace {

// Keeps one flag per layer and the layer chosen by the latest file start, so that code deep inside
// a reader can mark its file without being told the layer.
struct reading_completeness {
  int layer = -1;  // the layer being read
  bool incomplete[LAYER_COUNT] = {};
};

reading_completeness completeness;

}  // namespace

void reading_completeness_begin_run() { completeness = reading_completeness{}; }

void reading_completeness_begin_file(int layer) {
  // An index outside the table selects -1, which makes later marks do nothing instead of writing
  // outside the array.
  completeness.layer = layer >= 0 && layer < LAYER_COUNT ? layer : -1;
  // A layer read twice in one run keeps only the mark of its last reading.
  if (completeness.layer >= 0) completeness.incomplete[completeness.layer] = false;
}

void reading_completeness_end_file() { completeness.layer = -1; }

void mark_reading_incomplete() {
  if (completeness.layer >= 0) completeness.incomplete[completeness.layer] = true;
}

int reading_incomplete(int layer) {
  return layer >= 0 && layer < LAYER_COUNT && completeness.incomplete[layer] ? 1 : 0;
}

int readings_incomplete() {
  int n = 0;
  for (bool marked : completeness.incomplete) n += marked ? 1 : 0;
  return n;
}

void reading_completeness_reset() { completeness = reading_completeness{}; }
