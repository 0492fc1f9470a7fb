// Test helper for the forms and editors: the screen toolkit's fixture plus
// the key reader, input context, editors and forms back at their start,
// and keys pushed for the editors to read.
#pragma once

#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"

class FormTest : public UiTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Pushes the keys for the next key_read calls (at most 25 at a time).
  void push(const std::vector<int>& keys);
  // Unread pushed keys.
  int pushed_left() const;
  // From now on the screen is kept each time a key is read (as the reader
  // closes the message window): the screen text (one string per row,
  // UTF-8, trailing blanks removed) and the text page's cells.
  void watch_screen();
  static std::vector<std::string> seen_text(size_t index);
  static std::vector<uint16_t> seen_cells(size_t index);
  static size_t seen_count();
};
