// The SDL side of the platform (window presenter, window input, audio),
// used by presenter.cpp and speaker.cpp only. Other modules go through
// presenter.h, keyboard.h, mouse.h and speaker.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Opens the window; false with a reason in `error` when SDL cannot.
bool sdl_window_open(const char* title, char* error, size_t size);
void sdl_window_close();
void sdl_window_set_title(const char* title);
void sdl_window_suspend(bool suspended);
void sdl_window_changed();
void sdl_window_pump();
void sdl_window_idle(int milliseconds);

// Where the page is drawn inside the window's client area, in window pixels.
void sdl_window_page_rect(int* x, int* y, int* width, int* height);
// The window's drawable size; asks for another size (as the user's resizing).
void sdl_window_size(int* width, int* height);
void sdl_window_set_size(int width, int height);
// How many frames the window has shown, and the drawable size the last one
// was drawn for (0 x 0 before the first).
unsigned long sdl_window_presented(int* width, int* height);
// Redraws now and reads back what the window shows (RGB, top row first).
bool sdl_window_read_pixels(std::vector<uint8_t>& rgb, int* width, int* height);

// The physical key of an SDL scan code (a pc_key; PC_KEY_NONE when the PC
// keyboard has no such key).
int sdl_pc_key(int scancode);

// The speaker's sound: a square wave of `frequency` Hz, 0 for silence.
// Silent when no audio device can be opened.
void sdl_audio_tone(int frequency);
void sdl_audio_close();
