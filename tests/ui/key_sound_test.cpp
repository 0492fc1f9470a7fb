// Beeps, tones and tick waits, with the differences between the programs.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "tests/ui/key_fixture.h"
#include "ui/key_reader.h"
#include "ui/key_sound.h"

namespace {

// Checks the sounds by what they leave in speaker_history and the waits by how far clock_ticks
// moves. The program chosen with key_program_set decides whether a waiting key cuts a tone or a
// wait short; each test starts with the shapewright rules.
class KeySoundTest : public KeyTest {};

TEST_F(KeySoundTest, TheFourBeeps) {
  const int want[4][2] = {{1200, 3}, {220, 3}, {880, 3}, {100, 1}};
  for (int kind = 0; kind < 4; ++kind) beep(kind);
  const auto& history = speaker_history();
  ASSERT_EQ(history.size(), 4u);
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(history[kind].frequency, want[kind][0]);
    EXPECT_EQ(history[kind].ticks, want[kind][1]);
  }
  // A beep with the speaker off leaves no entry, so the history stays at 4.
  beep_speaker_set(0);
  beep(1);
  EXPECT_EQ(speaker_history().size(), 4u);
}

TEST_F(KeySoundTest, AKeyStopsTheToneOnlyInShapewright) {
  keyboard_press(PC_KEY_A, 0);
  tone(440, 10);
  // The tone that was cut still has its entry, with 0 ticks. Nothing reads the key, so it is still
  // waiting at the second tone, which plays all 10.
  ASSERT_EQ(speaker_history().size(), 1u);
  EXPECT_EQ(speaker_history()[0].ticks, 0);
  key_program_set(KEY_PROGRAM_MOTARNEX);
  tone(440, 10);
  ASSERT_EQ(speaker_history().size(), 2u);
  EXPECT_EQ(speaker_history()[1].ticks, 10);
}

TEST_F(KeySoundTest, TicksWait) {
  const uint32_t start = clock_ticks();
  EXPECT_EQ(ticks_wait(18), 0);
  EXPECT_EQ(clock_ticks() - start, 18u);
  key_push('a');
  EXPECT_EQ(ticks_wait(18), 1);  // a key is available: no wait
  EXPECT_EQ(clock_ticks() - start, 18u);
  EXPECT_EQ(ticks_wait(-5), 1);  // shapewright: a negative count does not wait
  EXPECT_EQ(clock_ticks() - start, 18u);
  key_program_set(KEY_PROGRAM_MOTARNEX);
  EXPECT_EQ(ticks_wait(-5), 0);  // motarnex: waits regardless of keys
  // The -5 counts as 5 ticks here: 18 + 5 = 23.
  EXPECT_EQ(clock_ticks() - start, 23u);
}

}  // namespace
