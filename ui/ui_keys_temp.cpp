// The stand-in key function and beep of the toolkit's questions.
#include "ui/ui_keys_temp.h"

#include "platform/keyboard.h"
#include "platform/speaker.h"

int ui_wait_key() {
  const bios_key k = keyboard_read();
  if (k.character == 0 || k.character == 0xE0) return -static_cast<int>(k.scan);
  return k.character;
}

void ui_beep(int kind) {
  static const int FREQUENCY[4] = {1200, 220, 880, 100};
  static const int TICKS[4] = {3, 3, 3, 1};
  if (kind < 0 || kind > 3) return;
  speaker_tone(FREQUENCY[kind], TICKS[kind], 0);
}
