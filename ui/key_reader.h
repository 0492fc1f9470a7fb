// The key reader: one stream of 16-bit key codes (ui/key_codes.h) merged
// from keystroke playback, the push-back queue, the keyboard and the mouse,
// mapped through the input context (ui/key_context.h) and recorded into a
// keystroke file when one is open. It owns the push-back queue, the
// keyboard services in use and the program flavour of the toolkit.
//
// Without a display (headless) nobody can type: once playback has ended and
// the queue, the keyboard buffer and the mouse hold nothing, the reader
// writes a last snapshot and ends the program with exit status 3.
#pragma once

#include "platform/keyboard.h"
#include "ui/key_codes.h"

// Where the two programs differ (recording, pacing, tones, waits).
enum { KEY_PROGRAM_SHAPEWRIGHT = 0, KEY_PROGRAM_MOTARNEX = 1 };
void key_program_set(int program);
int key_program();

// The next key code, never 0.
int key_read();
// Non-zero when the keyboard or the push-back queue holds a key; drops the
// keystroke a Ctrl Break left in the keyboard buffer.
int key_available();
// Appends to the push-back queue (25 keys; a 26th unread one overwrites
// the oldest).
void key_push(int code);
// Unread keys in the push-back queue.
int key_queue_count();

// A keyboard keystroke as a key code: 0 character (or the 0xE0 prefix of the
// grey keys) gives minus the scan code; 8, 9, 10, 13 from keys other than
// Backspace, Tab, J and Enter give 132, 131, 159, 133. Pure.
int key_translate(bios_key key);
// For the mouse while buttons are held: a waiting keystroke, translated, or
// 0 when none waits.
int key_keyboard_take();
// Waits for a keystroke of the keyboard itself (no queue, mouse or
// playback) and gives it translated.
int key_keyboard_wait();

// The DOS-shell key (default 3, Ctrl C; 0 disables it).
void key_shell_key_set(int code);

// Headless and nothing more can come: the next free SCRNnnnn.PNG and its
// .TXT, "no more input" on standard error, exit status 3.
[[noreturn]] void key_input_end();

// Test support: headless, when nothing more can come, `handler` runs
// before the reader gives up; it returns 1 when it has supplied input (the
// reader looks again), 0 to let the program end. Null removes it.
void key_starved_handler_set(int (*handler)());

// Test support: queue empty, standard keyboard services, shell key 3,
// shapewright flavour, no starved handler.
void key_reader_reset();
