// Test helper for the graphics device: a clean display state, video page and
// block store per test, a page of a chosen display type, and page dumps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/graphics_device.h"
#include "tests/support/message_capture.h"

class GfxTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Forces `type`, computes its geometry and enters graphics.
  void enter(int type);
  // The whole page, row y = 0 (bottom) first, x left to right.
  std::vector<uint8_t> page() const;
  // Fills the page with a reproducible pattern of the page's colours.
  void scribble(unsigned seed);
  // Pixels of the page that differ from `before`.
  int changed_since(const std::vector<uint8_t>& before) const;

  message_capture messages_;
};
