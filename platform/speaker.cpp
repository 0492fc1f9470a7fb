// Speaker state and record; the sound itself is sdl_audio's.
#include "platform/speaker.h"

#include "platform/clock.h"
#include "platform/presenter.h"
#include "platform/sdl_window.h"

namespace {

// Holds the one tone that can sound at a time and the record of finished ones. speaker_on() ends a
// running tone before starting the next, and speaker_off() adds the record, so a tone enters the
// history only when it stops.
struct speaker_state {
  bool on = false;
  int frequency = 0;
  uint32_t start = 0;
  std::vector<speaker_record> history;
};

speaker_state state;

}  // namespace

void speaker_on(int frequency) {
  if (state.on) speaker_off();
  if (frequency <= 0) return;
  state.on = true;
  state.frequency = frequency;
  state.start = clock_ticks();
  if (presenter_kind() == PRESENTER_WINDOW) sdl_audio_tone(frequency);
}

void speaker_off() {
  if (!state.on) return;
  state.on = false;
  sdl_audio_tone(0);
  state.history.push_back({state.frequency, static_cast<int>(clock_ticks() - state.start), state.start});
}

int speaker_tone(int frequency, int ticks, int stop_on_key) {
  speaker_on(frequency);
  // The comma expression waits the full time and yields 0, meaning no key.
  int by_key = stop_on_key ? clock_wait_ticks_or_key(ticks) : (clock_wait_ticks(ticks), 0);
  speaker_off();
  return by_key;
}

const std::vector<speaker_record>& speaker_history() { return state.history; }

void speaker_reset() {
  state.on = false;
  // A tone cut off here leaves no record.
  sdl_audio_tone(0);
  state.history.clear();
}
