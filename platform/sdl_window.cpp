// The window presenter: the page in force drawn into a streaming texture and
// scaled by a whole factor into the window, letterboxed, with the display's
// pixel aspect kept; the window's keys and mouse go to the keyboard and mouse
// modules. Everything runs on the program's thread from sdl_window_pump().
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/sdl_window.h"
#include "platform/video.h"
#include "platform/video_render.h"

namespace {

constexpr Uint32 FRAME_MS = 16;         // at most one redraw per frame
constexpr Uint32 TOUCH_PUMP_MS = 40;    // drawing code gets the window this often
constexpr Uint32 CURSOR_BLINK_MS = 230; // the VGA text cursor's half period
constexpr int NO_TEXT = -2;

struct window_state {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0, texture_height = 0;
  std::vector<uint8_t> rgb;
  bool dirty = true;
  bool suspended = false;
  bool focused = false;
  bool cursor_phase = true;
  Uint32 last_present = 0;
  Uint32 last_pump = 0;
  bool in_pump = false;
  // The page shape the window was last sized for, and whether the user has
  // sized the window (then it keeps the user's size).
  int shaped_width = 0, shaped_height = 0;
  int asked_width = 0, asked_height = 0;
  bool user_sized = false;
  // The scan code of a key whose character comes with the next text event;
  // NO_TEXT after a key that gave its own keystroke (its text is dropped).
  int pending_scan = -1;
  // Frames shown so far and the drawable size the last one was drawn for.
  unsigned long frames = 0;
  int presented_width = 0, presented_height = 0;
};

window_state state;

int modifiers_of(Uint16 mod) {
  int m = 0;
  if (mod & KMOD_SHIFT) m |= PC_MOD_SHIFT;
  if (mod & KMOD_CTRL) m |= PC_MOD_CTRL;
  if (mod & KMOD_ALT) m |= PC_MOD_ALT;
  if (mod & KMOD_NUM) m |= PC_MOD_NUM_LOCK;
  if (mod & KMOD_CAPS) m |= PC_MOD_CAPS_LOCK;
  return m;
}

void set_capture(bool on) {
  // Relative mode hides the pointer and keeps it in the window, as on a DOS
  // screen; it is let go whenever the window loses the focus.
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Printable characters come from the text event, so that the user's keyboard
// layout decides them; the key event only supplies the scan code.
void key_down(const SDL_KeyboardEvent& e) {
  const int key = sdl_pc_key(e.keysym.scancode);
  if (key == PC_KEY_NONE) return;
  const int mods = modifiers_of(e.keysym.mod);
  bios_key k;
  if (!(mods & (PC_MOD_CTRL | PC_MOD_ALT)) && keyboard_translate(key, mods, &k) && k.character >= 0x20 &&
      k.character < 0x7F) {
    state.pending_scan = k.scan;
    return;
  }
  state.pending_scan = NO_TEXT;
  keyboard_press(key, mods);
}

void text_input(const char* text) {
  if (state.pending_scan == NO_TEXT) {
    state.pending_scan = -1;
    return;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  while (*p) {
    uint32_t u = *p++;
    int more = u < 0x80 ? 0 : u < 0xE0 ? 1 : u < 0xF0 ? 2 : 3;
    if (more) u &= 0x3F >> more;
    for (int i = 0; i < more && (*p & 0xC0) == 0x80; ++i) u = (u << 6) | (*p++ & 0x3F);
    const int code = unicode_to_cp437(u);
    if (code < 0x20) continue;
    const uint8_t ch = static_cast<uint8_t>(code);
    const int scan = state.pending_scan >= 0 ? state.pending_scan : keyboard_scan_of_character(ch);
    keyboard_inject(ch, static_cast<uint8_t>(scan));
    state.pending_scan = -1;
  }
}

int mouse_button(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

void close_requested() {
  if (!keyboard_break_hook_is_set()) std::exit(0);
  keyboard_press(PC_KEY_PAUSE, PC_MOD_CTRL);
}

void handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: close_requested(); break;
    case SDL_KEYDOWN: key_down(e.key); break;
    case SDL_TEXTINPUT: text_input(e.text.text); break;
    case SDL_MOUSEMOTION:
      if (state.focused) mouse_inject_motion(e.motion.xrel, e.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!state.focused) break;
      mouse_inject_button(mouse_button(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          state.focused = true;
          set_capture(!state.suspended);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (e.window.data1 != state.asked_width || e.window.data2 != state.asked_height)
            state.user_sized = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          state.focused = false;
          set_capture(false);
          for (int b = 0; b < MOUSE_BUTTONS; ++b) mouse_inject_button(b, 0);
          break;
        default: break;
      }
      state.dirty = true;
      break;
    default: break;
  }
}

SDL_Rect page_rect(int page_width, int page_height, double aspect) {
  int cw = 1, ch = 1;
  SDL_GetRendererOutputSize(state.renderer, &cw, &ch);
  // The shown height is a whole number of window pixels per scale step.
  const double shown_height = std::max(1.0, std::round(page_height / aspect));
  int n = static_cast<int>(std::min(cw / static_cast<double>(page_width), ch / shown_height));
  double w, h;
  if (n >= 1) {
    w = page_width * n;
    h = std::round(shown_height * n);
  } else {
    const double s = std::min(cw / static_cast<double>(page_width), ch / shown_height);
    w = page_width * s;
    h = shown_height * s;
  }
  SDL_Rect r;
  r.w = std::max(1, static_cast<int>(w));
  r.h = std::max(1, std::min(ch, static_cast<int>(h)));
  r.x = (cw - r.w) / 2;
  r.y = (ch - r.h) / 2;
  return r;
}

int initial_scale(int width, int height) {
  if (const char* v = std::getenv("TARN_SCALE")) {
    int n = std::atoi(v);
    if (n >= 1 && n <= 8) return n;
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int n = 1;
  while (n < 8 && width * (n + 1) <= usable.w * 9 / 10 && height * (n + 1) <= usable.h * 9 / 10) ++n;
  return n;
}

// A new page shape (another display type, text instead of graphics) gets a
// window of a whole multiple of it, unless the user has chosen a size.
void shape_window(int width, int height) {
  const int shown_height = static_cast<int>(std::lround(height / video_shown_aspect()));
  if (width == state.shaped_width && shown_height == state.shaped_height) return;
  state.shaped_width = width;
  state.shaped_height = shown_height;
  if (state.user_sized) return;
  const int n = initial_scale(width, shown_height);
  state.asked_width = width * n;
  state.asked_height = shown_height * n;
  SDL_SetWindowSize(state.window, state.asked_width, state.asked_height);
}

void present() {
  int w = 0, h = 0;
  video_render_rgb(state.rgb, &w, &h, state.cursor_phase);
  shape_window(w, h);
  if (!state.texture || w != state.texture_width || h != state.texture_height) {
    if (state.texture) SDL_DestroyTexture(state.texture);
    state.texture = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, w, h);
    state.texture_width = w;
    state.texture_height = h;
  }
  SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
  SDL_RenderClear(state.renderer);
  if (state.texture) {
    SDL_UpdateTexture(state.texture, nullptr, state.rgb.data(), w * 3);
    SDL_Rect dst = page_rect(w, h, video_shown_aspect());
    SDL_RenderCopy(state.renderer, state.texture, nullptr, &dst);
  }
  SDL_RenderPresent(state.renderer);
  ++state.frames;
  SDL_GetRendererOutputSize(state.renderer, &state.presented_width, &state.presented_height);
  state.dirty = false;
  state.last_present = SDL_GetTicks();
}

void pump_events() {
  if (state.in_pump) return;
  state.in_pump = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  state.last_pump = SDL_GetTicks();
  state.in_pump = false;
}

}  // namespace

bool sdl_window_open(const char* title, char* error, size_t size) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::snprintf(error, size, "%s", SDL_GetError());
    return false;
  }
  int w = 0, h = 0;
  video_shown_size(&w, &h);
  const int shown_height = static_cast<int>(std::lround(h / video_shown_aspect()));
  const int n = initial_scale(w, shown_height);
  state.window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * n,
                                  shown_height * n, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  state.shaped_width = w;
  state.shaped_height = shown_height;
  state.asked_width = w * n;
  state.asked_height = shown_height * n;
  if (state.window) {
    state.renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!state.renderer) state.renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!state.window || !state.renderer) {
    std::snprintf(error, size, "%s", SDL_GetError());
    sdl_window_close();
    return false;
  }
  SDL_SetWindowMinimumSize(state.window, 320, 200);
  SDL_StartTextInput();
  state.dirty = true;
  state.focused = (SDL_GetWindowFlags(state.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  set_capture(state.focused);
  present();
  return true;
}

void sdl_window_close() {
  sdl_audio_close();
  if (state.texture) SDL_DestroyTexture(state.texture);
  if (state.renderer) SDL_DestroyRenderer(state.renderer);
  if (state.window) {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_DestroyWindow(state.window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  state = window_state{};
}

void sdl_window_set_title(const char* title) {
  if (state.window) SDL_SetWindowTitle(state.window, title ? title : "");
}

void sdl_window_suspend(bool suspended) {
  if (!state.window) return;
  state.suspended = suspended;
  if (suspended) {
    set_capture(false);
    SDL_HideWindow(state.window);
  } else {
    SDL_ShowWindow(state.window);
    SDL_RaiseWindow(state.window);
    set_capture(state.focused);
    state.dirty = true;
  }
  pump_events();
}

void sdl_window_changed() {
  state.dirty = true;
  // Long drawing runs keep the window alive without waiting for input.
  if (!state.in_pump && SDL_GetTicks() - state.last_pump >= TOUCH_PUMP_MS) sdl_window_pump();
}

void sdl_window_pump() {
  if (!state.window) return;
  pump_events();
  const bool phase = (SDL_GetTicks() / CURSOR_BLINK_MS) % 2 == 0;
  if (phase != state.cursor_phase && video_mode() == VIDEO_TEXT) {
    state.cursor_phase = phase;
    state.dirty = true;
  }
  if (state.window && state.dirty && !state.suspended && SDL_GetTicks() - state.last_present >= FRAME_MS)
    present();
}

void sdl_window_idle(int milliseconds) {
  if (!state.window) return;
  SDL_Event e;
  if (!state.in_pump && SDL_WaitEventTimeout(&e, std::max(1, milliseconds))) {
    state.in_pump = true;
    handle(e);
    state.in_pump = false;
  }
  sdl_window_pump();
}

void sdl_window_page_rect(int* x, int* y, int* width, int* height) {
  int w = 0, h = 0;
  video_shown_size(&w, &h);
  SDL_Rect r = state.renderer ? page_rect(w, h, video_shown_aspect()) : SDL_Rect{0, 0, 0, 0};
  *x = r.x;
  *y = r.y;
  *width = r.w;
  *height = r.h;
}

void sdl_window_size(int* width, int* height) {
  *width = *height = 0;
  if (state.renderer) SDL_GetRendererOutputSize(state.renderer, width, height);
}

unsigned long sdl_window_presented(int* width, int* height) {
  *width = state.presented_width;
  *height = state.presented_height;
  return state.frames;
}

void sdl_window_set_size(int width, int height) {
  if (state.window) SDL_SetWindowSize(state.window, width, height);
  state.user_sized = true;
  state.dirty = true;
}

bool sdl_window_read_pixels(std::vector<uint8_t>& rgb, int* width, int* height) {
  if (!state.renderer) return false;
  present();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(state.renderer, &w, &h);
  rgb.resize(static_cast<size_t>(w) * h * 3);
  // After a present the back buffer's contents are undefined; draw again
  // without presenting and read that.
  SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
  SDL_RenderClear(state.renderer);
  if (state.texture) {
    SDL_Rect dst = page_rect(state.texture_width, state.texture_height, video_shown_aspect());
    SDL_RenderCopy(state.renderer, state.texture, nullptr, &dst);
  }
  if (SDL_RenderReadPixels(state.renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) return false;
  *width = w;
  *height = h;
  return true;
}
