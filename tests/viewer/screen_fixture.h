// Test helper for the viewer's query and edit screens: the editing fixture
// on a VGA page laid out as the viewer's (drawing area and side panel, a
// help line), the toolkit's services, a small board of two layers, and a
// key script handed over one key at a time as the screen waits for one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/viewer/edit_fixture.h"

// A script entry that keeps the screen text as the screen waits, in place
// of a key.
constexpr int SCREEN_SNAPSHOT = -9999;

class ScreenTest : public EditTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Layer 1 (list A: Round 0.5 mm, Rectangle 2 x 1 mm, each its own R90
  // partner) with a pad, a trace
  // and an arc; layer 2 (the rack, one 0.8 mm drill) with a pad, offset by
  // (1, -1) mm. Both shown and enabled for editing; the view 0-60 mm wide
  // about (30, 25) mm, the cursor at (30, 25) mm.
  void board();

  // Runs `body` on `keys`; every key must be taken, and a screen that waits
  // for a key the script does not give fails the test.
  void run_keys(const std::vector<int>& keys, const std::function<void()>& body);
  // The screen text at the last SCREEN_SNAPSHOT.
  const std::string& snapshot() const;
  // The lines of the snapshot from `first` for `count` lines, trailing
  // blanks removed.
  std::vector<std::string> snapshot_lines(int first, int count) const;
};

// The expected-text fixtures of tests/viewer/expected.
std::string expected_screen(const std::string& name);
