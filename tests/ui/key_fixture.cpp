// The key reader fixture: every module it uses back to its start, headless, with the mouse found.
#include "tests/ui/key_fixture.h"

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "ui/key_break.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/key_sound.h"
#include "ui/keyfile_record.h"
#include "ui/pointer_mouse.h"

void key_modules_reset() {
  keyfile_reset();
  keyboard_reset();
  mouse_reset();
  clock_reset();
  speaker_reset();
  video_reset();
  graphics_reset();
  messages_reset();
  input_context_reset();
  key_reader_reset();
  key_screen_reset();
  key_sound_reset();
  break_reset();
  pointer_reset();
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
