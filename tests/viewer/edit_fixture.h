// Test helper for marking, the query list, Nearest and the edits: the
// rendering fixture with the marking and editing state reset, and a text
// snapshot of every layer's offsets, blocks (count, flag summary, extents)
// and records, to compare the data before and after an edit.
#pragma once

#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"

class EditTest : public ViewerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Every layer: offsets and flags, then per kind each block's header and
  // records, one line each.
  static std::string snapshot();
  // Record flags of the layer's records of `kind` in chain order (arc
  // halves both listed).
  static std::vector<int> flags_of(int layer, int kind);
  // A copy node at (dx, dy) mm appended to the layer's chain.
  static void copy_at(int layer, double dx, double dy);
  // Enables exactly the listed layers (0-based) that are shown.
  static void enable(const std::vector<int>& layers);
};
