// Test fixture of the key reader: every module it uses back to its state
// at start, headless, with the mouse found by pointer_init.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

void key_modules_reset();

class KeyTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Little-endian words of a keystroke file.
std::string key_words(const std::vector<int>& words);
