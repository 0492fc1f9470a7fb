// The presenter shows the video pages to the user: an SDL window, or nothing
// at all (headless). It also carries the window's keyboard and mouse events
// to the keyboard and mouse modules. Until presenter_start() chooses, and
// whenever no window can be had, the platform runs headless.
//
// Environment: TARN_HEADLESS=1 (any value but 0) forces headless; TARN_SCALE=n asks for an
// initial window scale of n (1-8). Without DISPLAY or WAYLAND_DISPLAY the
// program says so on standard error and runs headless.
#pragma once

enum presenter_kind_value { PRESENTER_HEADLESS = 0, PRESENTER_WINDOW = 1 };

// Chooses and opens the presenter; returns the kind in force. `title` is the
// window title. Calling it again while a window is open only sets the title.
int presenter_start(const char* title);
// Closes the window (if any); the platform is headless afterwards. Also run
// at exit.
void presenter_stop();
int presenter_kind();
void presenter_set_title(const char* title);

// Around the DOS shell: the window lets go of the pointer and is hidden, so
// that the terminal has the user's attention, and comes back afterwards.
void presenter_suspend();
void presenter_resume();

// Called by the video module on every change of page, palette or cursor.
void presenter_changed();
// Shows pending changes and handles window events (keys, mouse, resizing,
// Print Screen, closing). Headless: nothing to do.
void presenter_pump();
// Waits up to `milliseconds` for window events and handles them; headless it
// returns at once (the virtual clock does not move).
void presenter_idle(int milliseconds);

// Closing the window asks the program to stop as Ctrl Break does (the break
// handler runs); a program without a break handler simply ends (exit code 0).
