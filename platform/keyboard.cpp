// The keystroke buffer and the BIOS translation table. A table entry is the
// BIOS word (scan code in the high byte, character in the low byte) for the
// key alone, with Shift, with Ctrl and with Alt; NONE where the BIOS stores
// nothing, and ENHANCED marks what only the enhanced keyboard service gives.
#include "platform/keyboard.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/presenter.h"
#include "platform/video.h"

namespace {

constexpr uint32_t NONE = 0xFFFFFFFF;
constexpr uint32_t ENHANCED = 0x10000;
constexpr uint32_t E = ENHANCED;

struct key_row {
  int key;
  uint32_t normal, shift, ctrl, alt;
  bool pad = false;  // a numeric-pad cursor key: Num Lock or Shift gives its digit
};

constexpr key_row ROWS[] = {
    {PC_KEY_1, 0x0231, 0x0221, NONE, 0x7800},
    {PC_KEY_2, 0x0332, 0x0340, 0x0300, 0x7900},
    {PC_KEY_3, 0x0433, 0x0423, NONE, 0x7A00},
    {PC_KEY_4, 0x0534, 0x0524, NONE, 0x7B00},
    {PC_KEY_5, 0x0635, 0x0625, NONE, 0x7C00},
    {PC_KEY_6, 0x0736, 0x075E, 0x071E, 0x7D00},
    {PC_KEY_7, 0x0837, 0x0826, NONE, 0x7E00},
    {PC_KEY_8, 0x0938, 0x092A, NONE, 0x7F00},
    {PC_KEY_9, 0x0A39, 0x0A28, NONE, 0x8000},
    {PC_KEY_0, 0x0B30, 0x0B29, NONE, 0x8100},
    {PC_KEY_MINUS, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {PC_KEY_EQUALS, 0x0D3D, 0x0D2B, NONE, 0x8300},
    {PC_KEY_LEFT_BRACKET, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00 | E},
    {PC_KEY_RIGHT_BRACKET, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00 | E},
    {PC_KEY_SEMICOLON, 0x273B, 0x273A, NONE, 0x2700 | E},
    {PC_KEY_APOSTROPHE, 0x2827, 0x2822, NONE, 0x2800 | E},
    {PC_KEY_GRAVE, 0x2960, 0x297E, NONE, 0x2900 | E},
    {PC_KEY_BACKSLASH, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00 | E},
    {PC_KEY_COMMA, 0x332C, 0x333C, NONE, 0x3300 | E},
    {PC_KEY_PERIOD, 0x342E, 0x343E, NONE, 0x3400 | E},
    {PC_KEY_SLASH, 0x352F, 0x353F, NONE, 0x3500 | E},
    {PC_KEY_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100 | E},
    {PC_KEY_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00 | E},
    {PC_KEY_TAB, 0x0F09, 0x0F00, 0x9400 | E, 0xA500 | E},
    {PC_KEY_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00 | E},
    {PC_KEY_SPACE, 0x3920, 0x3920, 0x3920, 0x3920},
    {PC_KEY_F11, 0x8500 | E, 0x8700 | E, 0x8900 | E, 0x8B00 | E},
    {PC_KEY_F12, 0x8600 | E, 0x8800 | E, 0x8A00 | E, 0x8C00 | E},
    // Grey cursor keys: character 0xE0, which the standard read makes 0.
    {PC_KEY_INSERT, 0x52E0, 0x52E0, 0x92E0 | E, 0xA200 | E},
    {PC_KEY_DELETE, 0x53E0, 0x53E0, 0x93E0 | E, 0xA300 | E},
    {PC_KEY_HOME, 0x47E0, 0x47E0, 0x77E0, 0x9700 | E},
    {PC_KEY_END, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00 | E},
    {PC_KEY_PAGE_UP, 0x49E0, 0x49E0, 0x84E0, 0x9900 | E},
    {PC_KEY_PAGE_DOWN, 0x51E0, 0x51E0, 0x76E0, 0xA100 | E},
    {PC_KEY_UP, 0x48E0, 0x48E0, 0x8DE0 | E, 0x9800 | E},
    {PC_KEY_DOWN, 0x50E0, 0x50E0, 0x91E0 | E, 0xA000 | E},
    {PC_KEY_LEFT, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00 | E},
    {PC_KEY_RIGHT, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00 | E},
    // Numeric pad: `shift` is the digit (also given with Num Lock). Alt with
    // the pad enters character codes on a PC and stores nothing per key.
    {PC_KEY_KP_7, 0x4700, 0x4737, 0x7700, NONE, true},
    {PC_KEY_KP_8, 0x4800, 0x4838, 0x8D00 | E, NONE, true},
    {PC_KEY_KP_9, 0x4900, 0x4939, 0x8400, NONE, true},
    {PC_KEY_KP_4, 0x4B00, 0x4B34, 0x7300, NONE, true},
    {PC_KEY_KP_5, NONE, 0x4C35, 0x8F00 | E, NONE, true},
    {PC_KEY_KP_6, 0x4D00, 0x4D36, 0x7400, NONE, true},
    {PC_KEY_KP_1, 0x4F00, 0x4F31, 0x7500, NONE, true},
    {PC_KEY_KP_2, 0x5000, 0x5032, 0x9100 | E, NONE, true},
    {PC_KEY_KP_3, 0x5100, 0x5133, 0x7600, NONE, true},
    {PC_KEY_KP_0, 0x5200, 0x5230, 0x9200 | E, NONE, true},
    {PC_KEY_KP_PERIOD, 0x5300, 0x532E, 0x9300 | E, NONE, true},
    {PC_KEY_KP_DIVIDE, 0xE02F, 0xE02F, 0x9500 | E, 0xA400 | E},
    {PC_KEY_KP_MULTIPLY, 0x372A, 0x372A, 0x9600 | E, 0x3700 | E},
    {PC_KEY_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00 | E, 0x4A00 | E},
    {PC_KEY_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000 | E, 0x4E00 | E},
    {PC_KEY_KP_ENTER, 0xE00D, 0xE00D, 0xE00A, 0xA600 | E},
};

// Scan codes of A-Z.
constexpr uint8_t LETTER_SCAN[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

constexpr int CAPACITY = 256;  // one slot stays free: 255 keystrokes

// Headless input that never comes: a day of virtual waiting without a key,
// far beyond any pause a keystroke file can ask for.
constexpr uint32_t STARVED_TICKS = 1573040;

struct keyboard_state {
  uint32_t words[CAPACITY];  // BIOS word plus the ENHANCED flag
  int head = 0;
  int tail = 0;
  uint32_t last_input_wait = 0;  // clock_waited_ticks() at the last keystroke
  keyboard_starved_handler starved = nullptr;
};

keyboard_state state;
volatile keyboard_break_handler break_handler = nullptr;
// Ctrl C typed on the terminal is the break: its keystroke (0/0, as Ctrl
// Break leaves) is stored by the main line at the next look at the buffer,
// never from the signal handler itself.
std::atomic<int> terminal_breaks{0};

void run_break_handler() {
  keyboard_break_handler h = break_handler;
  if (h) h();
}

void on_sigint(int) {
  terminal_breaks.fetch_add(1);
  run_break_handler();
}

uint32_t lookup(int key, int modifiers) {
  if (key >= PC_KEY_A && key <= PC_KEY_Z) {
    const int i = key - PC_KEY_A;
    const uint32_t scan = static_cast<uint32_t>(LETTER_SCAN[i]) << 8;
    if (modifiers & PC_MOD_ALT) return scan;
    if (modifiers & PC_MOD_CTRL) return scan | (i + 1);
    bool upper = (modifiers & PC_MOD_SHIFT) != 0;
    if (modifiers & PC_MOD_CAPS_LOCK) upper = !upper;
    return scan | static_cast<uint32_t>((upper ? 'A' : 'a') + i);
  }
  if (key >= PC_KEY_F1 && key <= PC_KEY_F10) {
    const uint32_t i = static_cast<uint32_t>(key - PC_KEY_F1);
    if (modifiers & PC_MOD_ALT) return (0x68 + i) << 8;
    if (modifiers & PC_MOD_CTRL) return (0x5E + i) << 8;
    if (modifiers & PC_MOD_SHIFT) return (0x54 + i) << 8;
    return (0x3B + i) << 8;
  }
  for (const key_row& row : ROWS) {
    if (row.key != key) continue;
    if (modifiers & PC_MOD_ALT) return row.alt;
    if (modifiers & PC_MOD_CTRL) return row.ctrl;
    bool shifted = (modifiers & PC_MOD_SHIFT) != 0;
    if (row.pad && (modifiers & PC_MOD_NUM_LOCK)) shifted = !shifted;
    return shifted ? row.shift : row.normal;
  }
  return NONE;
}

void store(uint32_t word);

// Stores the keystrokes of terminal breaks, one for every Ctrl C.
bool empty() {
  for (int n = terminal_breaks.load(); n > 0; n = terminal_breaks.load())
    if (terminal_breaks.compare_exchange_weak(n, n - 1)) store(0x0000);
  return state.head == state.tail;
}

// The standard service's view of a stored word: grey keys lose their 0xE0,
// the pad's Enter and slash get the main keys' scan codes; keystrokes only
// the enhanced keyboard has are not seen at all (0).
uint32_t standard_word(uint32_t word) {
  if (word & ENHANCED) return 0;
  uint32_t scan = (word >> 8) & 0xFF, ch = word & 0xFF;
  if (scan == 0xE0) scan = ch == '/' ? 0x35 : 0x1C;
  if (ch == 0xE0 && scan != 0) ch = 0;
  return 0x80000000u | (scan << 8) | ch;
}

bios_key take() {
  uint32_t word = state.words[state.head];
  state.head = (state.head + 1) % CAPACITY;
  return {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>((word >> 8) & 0xFF)};
}

void store(uint32_t word) {
  int next = (state.tail + 1) % CAPACITY;
  if (next == state.head) return;
  state.words[state.tail] = word;
  state.tail = next;
  state.last_input_wait = clock_waited_ticks();
}

void starve_check() {
  if (presenter_kind() != PRESENTER_HEADLESS || !empty()) return;
  const uint32_t waited = clock_waited_ticks();
  if (waited < state.last_input_wait) state.last_input_wait = waited;  // the clock was reset
  if (waited - state.last_input_wait < STARVED_TICKS) return;
  if (state.starved && state.starved()) {
    state.last_input_wait = clock_waited_ticks();
    return;
  }
  std::fprintf(stderr,
               "No more input: the program waits for a key, and without a window nobody can "
               "type one.\n");
  std::exit(1);
}

void wait_for_input() {
  starve_check();
  if (presenter_kind() == PRESENTER_HEADLESS)
    clock_wait_ticks(1);
  else
    presenter_idle(10);
}

}  // namespace

int keyboard_translate(int key, int modifiers, bios_key* out) {
  uint32_t word = lookup(key, modifiers);
  if (word == NONE) return 0;
  if (out) *out = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>((word >> 8) & 0xFF)};
  return 1;
}

int keyboard_press(int key, int modifiers) {
  const bool ctrl = (modifiers & (PC_MOD_CTRL | PC_MOD_ALT)) == PC_MOD_CTRL;
  if (key == PC_KEY_PRINT_SCREEN) {
    if (modifiers & PC_MOD_ALT) return 0;  // System Request
    if (ctrl) return keyboard_inject(0, 0x72);
    video_print_screen_key();
    return 0;
  }
  if (key == PC_KEY_PAUSE) {
    if (!ctrl) return 0;
    int stored = keyboard_inject(0, 0);
    run_break_handler();
    return stored;
  }
  uint32_t word = lookup(key, modifiers);
  if (word == NONE) return 0;
  int next = (state.tail + 1) % CAPACITY;
  if (next == state.head) return 0;
  store(word);
  return 1;
}

int keyboard_inject(uint8_t character, uint8_t scan) {
  int next = (state.tail + 1) % CAPACITY;
  if (next == state.head) return 0;
  store(static_cast<uint32_t>(scan) << 8 | character);
  return 1;
}

uint8_t keyboard_scan_of_character(uint8_t c) {
  if (c >= 'a' && c <= 'z') return LETTER_SCAN[c - 'a'];
  if (c >= 'A' && c <= 'Z') return LETTER_SCAN[c - 'A'];
  if (c >= 1 && c <= 26 && c != 8 && c != 9 && c != 13) return LETTER_SCAN[c - 1];
  switch (c) {
    case 8: return 0x0E;
    case 9: return 0x0F;
    case 13: return 0x1C;
    case 27: return 0x01;
    case ' ': return 0x39;
    default: break;
  }
  for (const key_row& row : ROWS) {
    if (row.pad || row.key >= PC_KEY_INSERT) continue;
    for (uint32_t word : {row.normal, row.shift})
      if (word != NONE && (word & 0xFF) == c) return static_cast<uint8_t>(word >> 8);
  }
  return 0;
}

void keyboard_inject_text(const char* text) {
  for (; text && *text; ++text) {
    uint8_t c = static_cast<uint8_t>(*text);
    keyboard_inject(c, keyboard_scan_of_character(c));
  }
}

int keyboard_key_waiting() {
  video_pump();
  starve_check();
  return !empty();
}

int keyboard_key_waiting_standard() {
  video_pump();
  while (!empty() && standard_word(state.words[state.head]) == 0) take();
  starve_check();
  return !empty();
}

bios_key keyboard_read() {
  while (!keyboard_key_waiting()) wait_for_input();
  return take();
}

bios_key keyboard_read_standard() {
  while (!keyboard_key_waiting_standard()) wait_for_input();
  uint32_t word = standard_word(state.words[state.head]);
  take();
  return {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>((word >> 8) & 0xFF)};
}

keyboard_break_handler keyboard_break_set_hook(keyboard_break_handler handler) {
  keyboard_break_handler previous = break_handler;
  break_handler = handler;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler ? on_sigint : SIG_DFL;
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  return previous;
}

int keyboard_break_hook_is_set() { return break_handler ? 1 : 0; }

keyboard_starved_handler keyboard_starved_set_hook(keyboard_starved_handler handler) {
  keyboard_starved_handler previous = state.starved;
  state.starved = handler;
  return previous;
}

int keyboard_starved_hook_is_set() { return state.starved ? 1 : 0; }

void keyboard_reset() {
  terminal_breaks = 0;
  state.head = state.tail = 0;
  state.last_input_wait = clock_waited_ticks();
  state.starved = nullptr;
  if (break_handler) keyboard_break_set_hook(nullptr);
}
