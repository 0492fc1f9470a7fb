// Ctrl Break: the handler that counts breaks and has the push-back queue
// replaced by a single Esc. It may run asynchronously (from a signal), so it
// only touches atomics; the reader applies the queue reset at its next look
// at the queue. It owns `break_count` and the pending reset.
#pragma once

#include <atomic>

// Breaks not yet consumed; long operations poll it and set it back to 0.
extern std::atomic<int> break_count;

// At program start: takes over Ctrl Break (Ctrl Pause in the window, SIGINT
// on the terminal), and headless a wait for a keystroke that never comes
// ends the program as the reader does (key_input_end);
// break_remove, registered to run at exit, gives it back.
void break_install();
void break_remove();
// What the handler does (also for tests): counts the break and asks for the
// queue to be replaced by Esc.
void break_signal();

// For the reader: whether a queue reset is pending (and clears it).
bool break_take_queue_reset();
// For the reader: whether a break keystroke is left to be dropped from the
// keyboard buffer (and counts it off).
bool break_take_keystroke();

void break_reset();
