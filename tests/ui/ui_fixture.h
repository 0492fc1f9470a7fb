// Test helper for the screen toolkit: a clean screen, keyboard, speaker,
// block store and toolkit per test with the toolkit's sink installed, the
// graphics page of a chosen display type, and readings of the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/video.h"

class UiTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Forces `type`, computes its geometry and enters graphics.
  void enter(int type);
  // The screen text (text page or screen record), one string per row,
  // trailing blanks removed.
  std::vector<std::string> rows() const;
  std::string row(int r) const;
  // `count` characters (CP437, empty cells as blanks) of the text page or
  // the screen record from (row, column); trailing blanks removed.
  std::string text_at(int row, int column, int count) const;
  // The whole text page, characters and attributes.
  std::vector<uint16_t> cells() const;  // character | attribute << 8
  // The whole graphics page, top row first.
  std::vector<uint8_t> pixels() const;
  // The screen record of the graphics page.
  std::vector<uint8_t> record() const;
  // Keys typed on the keyboard: characters, or minus a scan code.
  void type(const std::vector<int>& keys);
  // Runs `look` when the program next waits for a key with none typed,
  // then types `keys` (so that a test can read the screen while a question
  // is shown).
  void when_waiting(std::function<void()> look, std::vector<int> keys);
  int keys_left();
  // Puts the handler behind when_waiting back in the key reader and the
  // keyboard (after a reset of the reader took it away).
  void arm_waiting();
};

// The expected-text fixtures of tests/ui/expected.
std::string expected_file(const std::string& name);
