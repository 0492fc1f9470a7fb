// Waits and sounds over the platform clock and speaker.
#include "ui/key_sound.h"

#include "platform/clock.h"
#include "platform/speaker.h"
#include "ui/key_reader.h"

namespace {

// Turns waits and sounds into clock and speaker calls that vary with the program flavour; the
// setting here mutes beep but not a direct call of tone.
bool speaker_setting = true;

}  // namespace

int ticks_wait(int n) {
  // In motarnex, -5 waits 5 ticks and returns 0 even with a key waiting.
  if (n < 0 && key_program() == KEY_PROGRAM_MOTARNEX) {
    clock_wait_ticks(-n);
    return 0;
  }
  // This check also sees pushed-back keys, which end the wait before it starts.
  if (key_available()) return 1;
  return clock_wait_ticks_or_key(n);
}

void beep(int kind) {
  static const struct { int frequency, ticks; } BEEPS[] = {{1200, 3}, {220, 3}, {880, 3}, {100, 1}};
  if (!speaker_setting || kind < 0 || kind > 3) return;
  tone(BEEPS[kind].frequency, BEEPS[kind].ticks);
}

void tone(int frequency, int ticks) {
  speaker_tone(frequency, ticks, key_program() == KEY_PROGRAM_SHAPEWRIGHT ? 1 : 0);
}

void beep_speaker_set(int on) { speaker_setting = on != 0; }
int beep_speaker_on() { return speaker_setting ? 1 : 0; }

void key_sound_reset() { speaker_setting = true; }
