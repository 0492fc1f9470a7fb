// The SDL window presenter on a real X server: a private Xvfb started for
// the test (or the desktop's DISPLAY when there is no Xvfb). Skipped, with a
// message, only when no X server can be had (failed under CI).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/presenter.h"
#include "platform/sdl_window.h"
#include "platform/video.h"
#include "platform/video_render.h"
#include "tests/support/oracle.h"
#include "tests/support/xvfb.h"

namespace {

// Drives the window presenter through SDL's own event queue and reads back the pixels it put on
// screen. SetUp starts a presenter with video, keyboard and mouse state reset, while the X server
// is shared by the whole suite. The drawing tests fill the page memory and compare the window with
// what video_render_rgb makes of the same page. The input tests push made-up SDL events, call
// video_pump, and then read the results from the keyboard and mouse modules. The last test stands
// outside the fixture because it takes the display away.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { have_display = !xvfb_start(1280, 1024).empty(); }
  static void TearDownTestSuite() { xvfb_stop(); }
  void SetUp() override {
    TARN_NEED_ORACLE(have_display, "an X server (Xvfb could not be started and DISPLAY is not set)");
    unsetenv("TARN_HEADLESS");
    setenv("TARN_SCALE", "1", 1);
    video_reset();
    keyboard_reset();
    mouse_reset();
    // A fatal failure here makes googletest pass over the test body, so the tests can rely on a
    // window being there.
    ASSERT_EQ(window_presenter_start("platform window test"), PRESENTER_WINDOW);
  }
  // googletest calls this after a skip or a fatal failure in SetUp too, so presenter_stop can be
  // reached without a window having been started.
  void TearDown() override {
    presenter_stop();
    keyboard_reset();
    video_reset();
  }

  // Compares the window with the page as rendered, at the middle of every
  // page pixel of a sample grid, and checks the letterbox is black.
  void expect_window_shows_page() {
    std::vector<uint8_t> page;
    int pw, ph;
    video_render_rgb(page, &pw, &ph, false);
    window_picture window;
    ASSERT_TRUE(window_read(&window));
    const std::vector<uint8_t>& shown = window.rgb;
    const int ww = window.width, wh = window.height;
    const int x = window.page_x, y = window.page_y, w = window.page_width, h = window.page_height;
    // Leaves this helper only; the calling test goes on after it.
    ASSERT_GT(w, 0);
    int wrong = 0;
    for (int py = 0; py < ph; py += 7)
      for (int px = 0; px < pw; px += 5) {
        // The half aims at the middle of the scaled pixel, away from its edges where rounding
        // could pick the neighbour. With a 640 wide page shown 1280 wide at x 60, page column 5 is
        // looked up at 60 + 5.5 * 2 = 71.
        const int sx = x + static_cast<int>((px + 0.5) * w / pw);
        const int sy = y + static_cast<int>((py + 0.5) * h / ph);
        const uint8_t* a = &page[(static_cast<size_t>(py) * pw + px) * 3];
        const uint8_t* b = &shown[(static_cast<size_t>(sy) * ww + sx) * 3];
        bool bad = a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
        // Names the first five mismatches; the rest are just counted, so a wholly wrong picture
        // does not flood the log.
        if (bad && wrong < 5) ADD_FAILURE() << "page " << px << "," << py << " window " << sx << "," << sy;
        wrong += bad;
      }
    EXPECT_EQ(wrong, 0);
    // With x at 0 there is no bar on the left to look at. Otherwise the leftmost pixel half way
    // down is taken, and its three unsigned bytes add up to 0 only if each is 0.
    if (x > 0) {
      const uint8_t* b = &shown[(static_cast<size_t>(wh / 2) * ww) * 3];
      EXPECT_EQ(b[0] + b[1] + b[2], 0);
    }
  }

  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

  // Fills in the scancode and modifiers but leaves keysym.sym at 0, so a test that passes does not
  // depend on SDL's layout-dependent key code.
  static void key(SDL_Scancode scancode, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    push(e);
  }

  static void text(const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, t, sizeof e.text.text);
    push(e);
  }

  static inline bool have_display = false;
  // Members, so they are built before SetUp changes the two variables and destroyed after
  // TearDown.
  scoped_env headless{"TARN_HEADLESS"};
  scoped_env scale{"TARN_SCALE"};
};

TEST_F(WindowTest, GraphicsPageIsScaledWithItsAspect) {
  // 200 lines divided by the pixel aspect 0.4494 give 445.04, hence the height of 445 below.
  video_set_graphics(640, 200, 2, 0.4494);
  uint8_t* p = video_page().pixels;
  // Diagonal steps of cells 8 wide and 4 high: (0,0) is set, (8,0) is clear, and (16,4) is set
  // again since 2 + 1 divides by 3.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) p[y * 640 + x] = ((x / 8 + y / 4) % 3) == 0;
  video_touch();
  // The window takes the new page's shape.
  window_wait_for_size(640, 445);
  int x, y, w, h;
  sdl_window_page_rect(&x, &y, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 445);
  // CGA's 640x200 shown 1:2.225, as its screen looked.
  EXPECT_NEAR(static_cast<double>(w) / h, 640 / (200 / 0.4494), 0.01);
  expect_window_shows_page();
}

TEST_F(WindowTest, ResizingKeepsAWholeScaleAndLetterboxes) {
  video_set_graphics(640, 480, 16, 1.0);
  uint8_t* p = video_page().pixels;
  // Cells of 40 by 30 pixels numbered column plus row, masked to the 16 colours: at x 400, y 300
  // it is 10 + 10 = 20, stored as 4.
  for (int i = 0; i < 640 * 480; ++i) p[i] = static_cast<uint8_t>((i / 640 / 30 + i % 640 / 40) & 15);
  video_touch();
  sdl_window_set_size(1400, 1000);
  window_wait_for_size(1400, 1000);
  int ww, wh;
  sdl_window_size(&ww, &wh);
  // Fatal, because the rectangle expected below holds for this window size alone.
  ASSERT_EQ(ww, 1400) << "the X server did not resize the window";
  int x, y, w, h;
  sdl_window_page_rect(&x, &y, &w, &h);
  // 1400 / 640 and 1000 / 480 are both a little over 2, so the whole scale is 2. The space left
  // over is halved: (1400 - 1280) / 2 = 60 and (1000 - 960) / 2 = 20.
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, 20);
  expect_window_shows_page();
}

TEST_F(WindowTest, TextScreenIsDrawnWithItsFont) {
  video_set_text(25);
  video_text_cell* cells = video_text_page();
  const char* hello = "Tarnscope \xC9\xCD\xBB";
  // The cast keeps the codes above 127 positive where char is signed.
  for (int i = 0; hello[i]; ++i) cells[80 + i] = {static_cast<uint8_t>(hello[i]), 0x1E};
  video_cursor_shape(0x20, 0);
  video_touch();
  expect_window_shows_page();
}

TEST_F(WindowTest, WindowKeysBecomeBiosKeystrokes) {
  key(SDL_SCANCODE_F1, KMOD_NONE);
  key(SDL_SCANCODE_A, KMOD_NONE);  // its character comes from the text event
  text("a");
  key(SDL_SCANCODE_A, KMOD_LCTRL);
  key(SDL_SCANCODE_UP, KMOD_NONE);
  key(SDL_SCANCODE_KP_8, KMOD_NONE);
  key(SDL_SCANCODE_RETURN, KMOD_LCTRL);
  key(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);  // a modifier alone: nothing
  key(SDL_SCANCODE_2, KMOD_LSHIFT);
  text("\"");  // the user's layout decides the character
  text("\xC3\xA9");  // e acute from an input method: CP437 0x82
  video_pump();
  // Eleven events give eight keystrokes: the plain A, the lone shift and the shifted 2 queue
  // nothing themselves. The quote carries scan 0x03 from the 2 key pressed just before its text,
  // while the accented letter has no key press of its own and gets scan 0.
  const int expected[][2] = {{0, 59}, {'a', 0x1E}, {1, 0x1E}, {0xE0, 72}, {0, 72},
                             {10, 28}, {'"', 0x03}, {0x82, 0}};
  for (const auto& e : expected) {
    // Asked before each read, so a lost keystroke ends the test here rather than in a read with
    // nothing queued.
    ASSERT_EQ(keyboard_key_waiting(), 1);
    bios_key k = keyboard_read();
    EXPECT_EQ(k.character, e[0]);
    EXPECT_EQ(k.scan, e[1]);
  }
  EXPECT_EQ(keyboard_key_waiting(), 0);
}

volatile sig_atomic_t window_breaks = 0;
void count_window_break() { window_breaks = window_breaks + 1; }

TEST_F(WindowTest, CtrlBreakAndClosingReachTheBreakHandlerCtrlCIsAKey) {
  // The counter is at file scope and would keep its value when the test is repeated in one
  // process.
  window_breaks = 0;
  keyboard_break_set_hook(count_window_break);
  key(SDL_SCANCODE_PAUSE, KMOD_LCTRL);
  key(SDL_SCANCODE_C, KMOD_RCTRL);  // the shell key of the programs, no break
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  video_pump();
  EXPECT_EQ(window_breaks, 2);
  keyboard_break_set_hook(nullptr);
  // Keystrokes come out in the order the events were pushed: Ctrl Break, Ctrl C, then the one left
  // by closing.
  EXPECT_EQ(keyboard_read().scan, 0);
  bios_key ctrl_c = keyboard_read();
  EXPECT_EQ(ctrl_c.character, 3);
  EXPECT_EQ(ctrl_c.scan, 0x2E);
  EXPECT_EQ(keyboard_read().scan, 0);  // closing left Ctrl Break's keystroke
}

TEST_F(WindowTest, MouseMotionAndButtonsWhileFocused) {
  mouse_driver_reset();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(focus);
  video_pump();  // taking the pointer drops motion queued before
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 5;
  motion.motion.yrel = -3;
  push(motion);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_RIGHT;
  push(button);
  video_pump();
  int dx, dy, held;
  mouse_motion(&dx, &dy);
  EXPECT_EQ(dx, 5);
  EXPECT_EQ(dy, -3);
  EXPECT_EQ(mouse_press_count(1, nullptr, nullptr, &held), 1);
  // A mask of the buttons held: button 1, the right one, is bit 1, so 2.
  EXPECT_EQ(held, 2);
  SDL_Event blur{};
  blur.type = SDL_WINDOWEVENT;
  blur.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(blur);
  push(motion);
  video_pump();
  mouse_motion(&dx, &dy);
  // This also relies on the earlier mouse_motion call having taken the 5 counted before.
  EXPECT_EQ(dx, 0);  // not ours without the focus
  mouse_position(nullptr, nullptr, &held);
  EXPECT_EQ(held, 0);  // buttons let go with the focus
}

TEST(PresenterChoice, WithoutADisplayRunsHeadlessAndSaysSo) {
  scoped_env display("DISPLAY"), wayland("WAYLAND_DISPLAY"), headless("TARN_HEADLESS");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("TARN_HEADLESS");
  testing::internal::CaptureStderr();
  EXPECT_EQ(presenter_start("x"), PRESENTER_HEADLESS);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("No display found"), std::string::npos) << said;
  setenv("TARN_HEADLESS", "1", 1);
  setenv("DISPLAY", ":0", 1);
  // googletest allows one stderr capture at a time, so the first had to be collected before this
  // one starts.
  testing::internal::CaptureStderr();
  EXPECT_EQ(presenter_start("x"), PRESENTER_HEADLESS);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
