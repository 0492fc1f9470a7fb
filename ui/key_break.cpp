// The Ctrl Break handler and its two pending effects.
#include "ui/key_break.h"

#include <cstdlib>

#include "platform/keyboard.h"
#include "ui/key_reader.h"

std::atomic<int> break_count{0};

namespace {

std::atomic<bool> queue_reset_pending{false};
std::atomic<int> keystrokes_to_drop{0};
bool exit_registered = false;

int input_starved() { key_input_end(); }

}  // namespace

void break_signal() {
  break_count.fetch_add(1);
  keystrokes_to_drop.fetch_add(1);
  queue_reset_pending.store(true);
}

void break_install() {
  keyboard_break_set_hook(break_signal);
  // Headless, a direct wait for a keystroke that never comes ends the
  // program as the reader does.
  keyboard_starved_set_hook(input_starved);
  if (!exit_registered) {
    exit_registered = true;
    std::atexit(break_remove);
  }
}

void break_remove() {
  if (keyboard_break_hook_is_set()) keyboard_break_set_hook(nullptr);
}

bool break_take_queue_reset() { return queue_reset_pending.exchange(false); }

bool break_take_keystroke() {
  for (int n = keystrokes_to_drop.load(); n > 0; n = keystrokes_to_drop.load())
    if (keystrokes_to_drop.compare_exchange_weak(n, n - 1)) return true;
  return false;
}

void break_reset() {
  break_count = 0;
  queue_reset_pending = false;
  keystrokes_to_drop = 0;
}
