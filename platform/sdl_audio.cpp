// The speaker through SDL audio: a square wave generated in the audio
// callback, which runs on SDL's audio thread; the only state it shares with
// the program is the atomic frequency.
#include <SDL.h>

#include <atomic>

#include "platform/sdl_window.h"

namespace {

constexpr int SAMPLE_RATE = 44100;
constexpr int16_t AMPLITUDE = 3000;

struct audio_state {
  bool tried = false;
  SDL_AudioDeviceID device = 0;
  std::atomic<int> frequency{0};
  double phase = 0;  // audio thread only
};

audio_state state;

void fill(void*, Uint8* stream, int length) {
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int count = length / 2;
  const int f = state.frequency.load();
  for (int i = 0; i < count; ++i) {
    if (f <= 0) {
      samples[i] = 0;
      continue;
    }
    state.phase += static_cast<double>(f) / SAMPLE_RATE;
    if (state.phase >= 1.0) state.phase -= static_cast<int>(state.phase);
    samples[i] = state.phase < 0.5 ? AMPLITUDE : static_cast<int16_t>(-AMPLITUDE);
  }
}

bool open_device() {
  if (state.tried) return state.device != 0;
  state.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = SAMPLE_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = fill;
  state.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (state.device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return state.device != 0;
}

}  // namespace

void sdl_audio_tone(int frequency) {
  if (frequency <= 0) {
    state.frequency = 0;
    if (state.device) SDL_PauseAudioDevice(state.device, 1);
    return;
  }
  if (!open_device()) return;
  state.frequency = frequency > 20000 ? 20000 : frequency;
  SDL_PauseAudioDevice(state.device, 0);
}

void sdl_audio_close() {
  if (state.device) {
    SDL_CloseAudioDevice(state.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  state.device = 0;
  state.tried = false;
  state.frequency = 0;
}
