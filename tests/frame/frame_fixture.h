// The frame's tests in the program's own process: a fixture in a temporary
// folder with the viewer's services, the example board and its
// configuration, and a key script handed over one key at a time as the
// program waits for one (a key waiting during a reading would be taken as
// the user stopping it).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

std::string read_text(const std::string& path);

// A script entry that keeps the screen as the program waits, in place of a
// key (see FrameTest::snapshot).
constexpr int SCRIPT_SNAPSHOT = -9999;

class FrameTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The display set up as the program's start-up does (25 text rows).
  void display_up();
  // The example board's files and BOARD.PED (naming its list, rack and
  // Gerber definition) in the folder.
  void board_files();
  // The start-up's part that matters: BOARD.PED loaded, BOARD.GBR and
  // BOARD.DRL on layers 1 and 2, the layer list drawn.
  void start();

  // Everything back to a program just started (the display up), the folder
  // and its files kept: a fresh process for what a test saved.
  void fresh();

  // Runs `body` on `keys`; the whole script must be taken. A script that
  // waits for a key it was not given stops the body with the screen.
  void run_keys(const std::vector<int>& keys, const std::function<void()>& body);
  // Keys taken, the screen as each was handed over, and the screen at the
  // last SCRIPT_SNAPSHOT.
  size_t keys_taken() const;
  const std::vector<std::string>& screens() const;
  const std::string& snapshot() const;

  // The records stored, as motarnex-batch --dump writes them.
  std::string dump();

  temp_dir dir_;
  std::string old_cwd_;
};
