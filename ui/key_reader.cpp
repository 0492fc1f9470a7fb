// Reading a key: the sources in order, the translation of keystrokes, the
// steps every key goes through, and the blinking graphics text cursor.
#include "ui/key_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/clock.h"
#include "platform/presenter.h"
#include "ui/key_break.h"
#include "ui/key_context.h"
#include "ui/key_screen.h"
#include "ui/keyfile_record.h"
#include "ui/pointer_mouse.h"

namespace {

enum { QUEUE_SIZE = 25 };
enum key_source { FROM_PLAYBACK, FROM_QUEUE, FROM_KEYBOARD, FROM_MOUSE };

// The push-back queue. Only the reader's thread touches it; a Ctrl Break
// asks for its reset through key_break, applied at every access.
struct key_queue_state {
  int16_t keys[QUEUE_SIZE] = {};
  int count = 0;
  int write = 0;
  int read = 0;
};

struct key_reader_state {
  key_queue_state queue;
  int program = KEY_PROGRAM_SHAPEWRIGHT;
  bool enhanced_tested = false;
  bool enhanced = false;  // the enhanced keyboard services are in use
  int shell_key = KEY_CTRL_C;
  bool shell_running = false;
  int (*starved)() = nullptr;
};

key_reader_state state;

void queue_put(int code) {
  key_queue_state& q = state.queue;
  q.keys[q.write] = static_cast<int16_t>(code);
  q.write = (q.write + 1) % QUEUE_SIZE;
  if (q.count == QUEUE_SIZE)
    q.read = (q.read + 1) % QUEUE_SIZE;  // the oldest is overwritten
  else
    ++q.count;
}

// A Ctrl Break replaces whatever is queued by a single Esc.
void apply_break_reset() {
  if (!break_take_queue_reset()) return;
  state.queue = key_queue_state{};
  queue_put(KEY_ESC);
}

int queue_take() {
  apply_break_reset();
  key_queue_state& q = state.queue;
  if (q.count == 0) return 0;
  int code = q.keys[q.read];
  q.read = (q.read + 1) % QUEUE_SIZE;
  --q.count;
  if (break_take_queue_reset()) {  // a break came while taking: it wins
    state.queue = key_queue_state{};
    return KEY_ESC;
  }
  return code;
}

int keyboard_waiting() {
  return state.enhanced ? keyboard_key_waiting() : keyboard_key_waiting_standard();
}

bios_key keyboard_take() { return state.enhanced ? keyboard_read() : keyboard_read_standard(); }

// A keystroke read by the reader; a Ctrl Break's empty keystroke is counted
// off so that key_available does not drop another one for it.
int keyboard_key() {
  bios_key k = keyboard_take();
  if (k.character == 0 && k.scan == 0) {
    break_take_keystroke();
    return 0;
  }
  return key_translate(k);
}

// The enhanced-keyboard test: a test keystroke stored with the enhanced
// service must come back from the enhanced read. Keys ahead of it are stored
// again behind it, so their order is kept.
bool enhanced_keyboard_answers() {
  if (!keyboard_inject(0xFF, 0xFF)) return false;
  for (int i = 0; i < 256; ++i) {
    bios_key k = keyboard_read();
    if (k.character == 0xFF && k.scan == 0xFF) return true;
    keyboard_inject(k.character, k.scan);
  }
  return false;
}

// The first read with the enhanced test enabled: a pending key is read with
// the standard service, then the test decides the services to use.
int enhanced_test() {
  state.enhanced_tested = true;
  int pending = 0;
  if (keyboard_key_waiting_standard()) pending = key_translate(keyboard_read_standard());
  state.enhanced = enhanced_keyboard_answers();
  return pending;
}

bool whole_page_is_clip() {
  return screen_state.graphics_on && screen_state.clip_width == screen_state.screen_width &&
         screen_state.clip_height == screen_state.screen_height;
}

// Nothing arrived: on the graphics page the text cursor blinks while the
// mouse is polled; elsewhere the reader waits a tick. A mouse key, or 0.
int wait_for_input() {
  if (presenter_kind() == PRESENTER_HEADLESS) {
    if (state.starved && state.starved()) return 0;
    key_input_end();
  }
  if (!whole_page_is_clip()) {
    clock_wait_ticks_or_key(1);
    return 0;
  }
  int row = 0, column = 0;
  key_screen_cursor_get(&row, &column);
  gfx_text_cursor(row, column);
  int code = pointer_poll();
  if (code == 0) clock_wait_ticks_or_key(3);
  gfx_text_cursor(row, column);
  if (code != 0) return code;
  code = pointer_poll();
  if (code == 0) clock_wait_ticks_or_key(3);
  return code;
}

// Steps a-c of the reader: the queue, the keyboard, the mouse.
int live_key(key_source* source) {
  for (;;) {
    if (int code = queue_take()) {
      *source = FROM_QUEUE;
      return code;
    }
    if (keyboard_waiting()) {
      *source = FROM_KEYBOARD;
      if (int code = keyboard_key()) return code;
      continue;
    }
    *source = FROM_MOUSE;
    if (int code = pointer_poll()) return code;
    if (int code = wait_for_input()) return code;
  }
}

bool recorded(key_source source) {
  if (source == FROM_KEYBOARD || source == FROM_MOUSE) return true;
  return state.program == KEY_PROGRAM_SHAPEWRIGHT;
}

}  // namespace

void key_program_set(int program) {
  state.program = program == KEY_PROGRAM_MOTARNEX ? KEY_PROGRAM_MOTARNEX : KEY_PROGRAM_SHAPEWRIGHT;
}

int key_program() { return state.program; }

int key_translate(bios_key key) {
  const int ch = key.character;
  int scan = key.scan;
  // The pad's Enter and slash of the enhanced read carry 0xE0 as scan code.
  if (scan == 0xE0) scan = ch == '/' ? 0x35 : 0x1C;
  if (ch == 0 || (ch == 0xE0 && key.scan != 0)) return -scan;
  if (ch == 8 && scan != 14) return KEY_CTRL_H;
  if (ch == 9 && scan != 15) return KEY_CTRL_I;
  if (ch == 10 && scan != 36) return KEY_CTRL_ENTER;
  if (ch == 13 && scan != 28) return KEY_CTRL_M;
  return ch;
}

int key_read() {
  for (;;) {
    key_source source = FROM_PLAYBACK;
    int code = 0;
    // motarnex records no pushed keys, so while its file plays a key the
    // program pushed (a menu's choice) comes before the file's next one,
    // as it did when the file was recorded. shapewright's files hold them.
    const bool pushed_first = state.program == KEY_PROGRAM_MOTARNEX && state.queue.count > 0;
    if (keyfile_playing() && !pushed_first) {
      if (break_count.load() > 0) keyfile_break_end();
      code = keyfile_play_key();
    }
    if (code == 0 && keyboard_enhanced_test() && !state.enhanced_tested) {
      code = enhanced_test();
      source = FROM_KEYBOARD;
    }
    if (code == 0) code = live_key(&source);

    message_close();
    if (code == KEY_CTRL_M) code = input_context_current.click_keys[CLICK_MIDDLE];
    if (code == 0) continue;
    if (keyfile_recording() && recorded(source)) keyfile_record_key(code);
    if (pointer_dragging()) return code;
    if (code == KEY_POPUP) {
      code = key_screen_menu_popup(input_context_current.attached_menu,
                                   input_context_current.attached_count);
    } else if (code == state.shell_key && !state.shell_running) {
      state.shell_running = true;
      const int ran = key_screen_shell_run();
      state.shell_running = false;
      if (ran) code = 0;
    }
    if (code != 0) return code;
  }
}

int key_available() {
  apply_break_reset();
  while (keyboard_waiting() && break_take_keystroke()) keyboard_take();
  if (state.queue.count > 0) return 1;
  return keyboard_waiting();
}

void key_push(int code) {
  apply_break_reset();
  queue_put(code);
}

int key_queue_count() {
  apply_break_reset();
  return state.queue.count;
}

int key_keyboard_take() { return keyboard_waiting() ? keyboard_key() : 0; }

int key_keyboard_wait() {
  for (;;) {
    bios_key k = keyboard_take();
    if (k.character == 0 && k.scan == 0) {
      break_take_keystroke();
      return 0;
    }
    if (int code = key_translate(k)) return code;
  }
}

void key_shell_key_set(int code) { state.shell_key = code; }

void key_input_end() {
  keyfile_snapshot();
  std::fflush(stdout);
  std::fputs("no more input\n", stderr);
  std::exit(3);
}

void key_starved_handler_set(int (*handler)()) { state.starved = handler; }

void key_reader_reset() { state = key_reader_state{}; }
