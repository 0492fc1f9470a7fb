// The PC's clocks: the BIOS tick count (18.2 ticks per second), waits, and
// the date and time of day. With a window the clock is real; headless it is
// virtual: it stands still until a wait moves it, and a wait moves it at once
// by the time waited, so that nothing ever sleeps in a test.
#pragma once

#include <cstdint>

// Ticks per second of the PC timer: 1193182 / 65536.
constexpr double CLOCK_TICKS_PER_SECOND = 1193182.0 / 65536.0;

// Ticks since the program started (it does not wrap at midnight as the
// BIOS count does, so differences are always right).
uint32_t clock_ticks();
// Waits `ticks` ticks (a negative or zero count returns at once), letting the
// window deliver its events meanwhile.
void clock_wait_ticks(int ticks);
// The same wait, ended early when a keystroke is waiting; returns 1 when it
// ended for a key.
int clock_wait_ticks_or_key(int ticks);
// Whether the clock is virtual (headless).
int clock_is_virtual();
// Virtual ticks spent in waits so far (clock_advance_ticks does not count):
// how long a headless program has been idle.
uint32_t clock_waited_ticks();

struct clock_datetime {
  int year;        // 1980-2099
  int month;       // 1-12
  int day;         // 1-31
  int weekday;     // 0 Sunday - 6 Saturday
  int hour;        // 0-23
  int minute;      // 0-59
  int second;      // 0-59
  int hundredths;  // 0-99
};
// The local date and time. Headless: the time the clock was reset (or the
// time set by clock_set_datetime) plus the virtual ticks since.
clock_datetime clock_now();

// For tests: moves the virtual clock on; sets the virtual date and time.
void clock_advance_ticks(uint32_t ticks);
void clock_set_datetime(const clock_datetime& when);
// The virtual clock back to tick 0, the date and time to now.
void clock_reset();
