// The private X server for the window presenter's tests, and the environment put back after them.
#include "tests/support/xvfb.h"

#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/presenter.h"
#include "platform/sdl_window.h"

// GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TARN_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARN_LEAK_CHECKER 1
#endif
#endif
#ifdef TARN_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct xvfb_state {
  pid_t pid = -1;
  bool display_saved = false;
  bool had_display = false;
  std::string display;  // DISPLAY before xvfb_start
};

xvfb_state state;

void end_server() {
  if (state.pid <= 0) return;
  kill(state.pid, SIGTERM);
  waitpid(state.pid, nullptr, 0);
  state.pid = -1;
}

// Starts Xvfb on display `number`; true once it accepts clients there (it
// writes the number to a pipe, -displayfd), false when it could not start.
bool start_server(int number, const std::string& screen) {
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t test = getpid();
  state.pid = fork();
  if (state.pid == 0) {
    // A test program that crashes takes its server with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != test) _exit(127);
    close(ready[0]);
    const std::string fd = std::to_string(ready[1]);
    const std::string display = ":" + std::to_string(number);
    execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
           "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  std::string told;
  if (state.pid > 0) {
    // End of file means it could not start (the display is taken).
    pollfd p{ready[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 20000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') told += c;
  }
  close(ready[0]);
  if (told == std::to_string(number)) return true;
  end_server();
  return false;
}

}  // namespace

std::string xvfb_start(int screen_width, int screen_height) {
  if (!state.display_saved) {
    const char* d = std::getenv("DISPLAY");
    state.had_display = d != nullptr;
    state.display = d ? d : "";
    state.display_saved = true;
  }
  // Test programs run side by side, each with a server of its own. Left to
  // pick a free display itself, every Xvfb starts at 0, and one taking the
  // number of a server that is still going away can end up sharing it (the
  // window then shows on the other server); each program therefore tries
  // numbers of its own, and a number whose socket exists is passed over.
  const std::string screen = std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24";
  const int first = 100 + static_cast<int>(getpid() % 300) * 8;
  for (int k = 0; k < 64; ++k) {
    const int number = first + (k * 37) % 2400;
    if (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) continue;
    if (start_server(number, screen)) {
      const std::string display = ":" + std::to_string(number);
      setenv("DISPLAY", display.c_str(), 1);
      return display;
    }
  }
  const char* d = std::getenv("DISPLAY");
  return d && *d ? d : "";
}

void xvfb_stop() {
  end_server();
  if (!state.display_saved) return;
  if (state.had_display)
    setenv("DISPLAY", state.display.c_str(), 1);
  else
    unsetenv("DISPLAY");
  state = xvfb_state{};
}

scoped_env::scoped_env(const char* name) : name_(name) {
  const char* v = std::getenv(name);
  had_ = v != nullptr;
  if (had_) value_ = v;
}

scoped_env::scoped_env(const char* name, const char* value) : scoped_env(name) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

scoped_env::~scoped_env() {
  if (had_)
    setenv(name_.c_str(), value_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

int window_presenter_start(const char* title) {
#ifdef TARN_LEAK_CHECKER
  // SDL's video start-up keeps a few blocks to the end of the program (its
  // failed look-up of a D-Bus session, data of the X libraries it loads and
  // unloads again); they are not the presenter's to free.
  __lsan_disable();
#endif
  const int kind = presenter_start(title);
#ifdef TARN_LEAK_CHECKER
  __lsan_enable();
#endif
  return kind;
}

bool window_read(window_picture* picture) {
  if (!sdl_window_read_pixels(picture->rgb, &picture->width, &picture->height)) return false;
  sdl_window_page_rect(&picture->page_x, &picture->page_y, &picture->page_width, &picture->page_height);
  return true;
}

bool window_wait_for_size(int width, int height) {
  // Done when the presenter has shown a frame drawn for that size (SDL takes
  // the size it asked for at once; the frame comes after the resize). Each
  // idle call returns as soon as the X server sends an event; the deadline
  // only bounds a server that never answers.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    int w = 0, h = 0, shown_w = 0, shown_h = 0;
    sdl_window_size(&w, &h);
    const unsigned long frames = sdl_window_presented(&shown_w, &shown_h);
    if (frames > 0 && w == width && h == height && shown_w == width && shown_h == height) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    presenter_idle(100);
  }
}
