// The key reader fixture: every module it uses back to its start, headless, with the mouse found.
#include "tests/ui/key_fixture.h"

#include "tests/support/test_services.h"

void key_modules_reset() {
  reset_all();
  install_test_services();
}

void KeyTest::SetUp() { key_modules_reset(); }
void KeyTest::TearDown() { key_modules_reset(); }

std::string key_words(const std::vector<int>& words) {
  std::string bytes;
  for (int w : words) {
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>((w >> 8) & 0xFF);
  }
  return bytes;
}
