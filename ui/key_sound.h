// Timer-tick waits and the speaker: ticks_wait, the four beeps and tone,
// with the differences between the two programs. It owns the speaker
// setting (beeps on or off).
#pragma once

// Waits n ticks (18.2 a second) or until a key is available, whichever
// comes first; in motarnex a negative n waits |n| ticks regardless of keys.
// Returns 1 when a key ended the wait.
int ticks_wait(int n);

// The beeps of the toolkit, only while the speaker setting is on:
// 0: 1200 Hz, 1: 220 Hz (errors), 2: 880 Hz (questions), 3 ticks each;
// 3: 100 Hz for 1 tick.
void beep(int kind);
// Sounds the speaker; in shapewright a key stops it early, in motarnex it
// lasts its ticks.
void tone(int frequency, int ticks);

void beep_speaker_set(int on);  // the configuration's speaker setting
int beep_speaker_on();

void key_sound_reset();
