// The PC speaker: a square-wave tone of a given frequency, as timer channel
// 2 drives it. In the window it sounds through SDL audio; headless (or when
// no audio device can be opened) it is silent. Either way every tone is
// recorded, so tests can see the beeps. It owns the speaker state and the
// record.
#pragma once

#include <cstdint>
#include <vector>

struct speaker_record {
  int frequency;        // Hz
  int ticks;            // how long it sounded
  uint32_t start_tick;  // clock_ticks() when it started
};

// Starts the tone (a frequency of 0 or less is silence); the speaker sounds
// until speaker_off().
void speaker_on(int frequency);
void speaker_off();
// Sounds `frequency` for `ticks` ticks and stops; with `stop_on_key` it
// stops early when a keystroke is waiting. Returns 1 when a key stopped it.
int speaker_tone(int frequency, int ticks, int stop_on_key);

// Every tone since the last speaker_reset(), oldest first.
const std::vector<speaker_record>& speaker_history();
// Stops the tone and clears the record.
void speaker_reset();
