// Choosing the presenter. The window itself lives in sdl_window.cpp; this
// file decides whether there is one and forwards to it.
#include "platform/presenter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl_window.h"

namespace {

// The kind decides whether the forwarding functions below reach the window or do nothing.
struct presenter_state {
  int kind = PRESENTER_HEADLESS;
  bool exit_registered = false;
  bool told_headless = false;  // the note on standard error comes once
};

presenter_state state;

// A variable that is set but empty counts as not set.
bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

int presenter_start(const char* title) {
  if (state.kind == PRESENTER_WINDOW) {
    sdl_window_set_title(title);
    return state.kind;
  }
  const char* headless = std::getenv("TARN_HEADLESS");
  // The kind can only be headless here, as an open window returned above. An empty value or
  // exactly "0" does not force headless.
  if (headless && *headless && std::strcmp(headless, "0") != 0) return state.kind;
  if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
    if (!state.told_headless)
      std::fprintf(stderr,
                   "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): running "
                   "headless, without a window.\n");
    state.told_headless = true;
    return state.kind;
  }
  char error[256] = "";
  // A failure leaves the kind headless, so a later call tries again; only the note is not
  // repeated.
  if (!sdl_window_open(title, error, sizeof error)) {
    if (!state.told_headless) std::fprintf(stderr, "Cannot open a window (%s): running headless.\n", error);
    state.told_headless = true;
    return state.kind;
  }
  state.kind = PRESENTER_WINDOW;
  // The window can be opened and stopped several times in one run, but the exit handler is
  // registered once. This flag therefore outlives presenter_stop().
  if (!state.exit_registered) {
    state.exit_registered = true;
    std::atexit(presenter_stop);
  }
  return state.kind;
}

void presenter_stop() {
  if (state.kind != PRESENTER_WINDOW) return;
  // Set before the window closes, so that a presenter call made during the closing does nothing,
  // and a second stop, such as the one at exit, returns at once.
  state.kind = PRESENTER_HEADLESS;
  sdl_window_close();
}

int presenter_kind() { return state.kind; }

void presenter_set_title(const char* title) {
  if (state.kind == PRESENTER_WINDOW) sdl_window_set_title(title);
}

void presenter_suspend() {
  if (state.kind == PRESENTER_WINDOW) sdl_window_suspend(true);
}

void presenter_resume() {
  if (state.kind == PRESENTER_WINDOW) sdl_window_suspend(false);
}

void presenter_changed() {
  if (state.kind == PRESENTER_WINDOW) sdl_window_changed();
}

void presenter_pump() {
  if (state.kind == PRESENTER_WINDOW) sdl_window_pump();
}

void presenter_idle(int milliseconds) {
  if (state.kind == PRESENTER_WINDOW) sdl_window_idle(milliseconds);
}
