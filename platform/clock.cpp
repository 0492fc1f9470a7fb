// Tick counting. The count is kept continuous when the presenter changes
// (headless at start, then a window): each change rebases the real count on
// the tick reached so far.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

#include "platform/keyboard.h"
#include "platform/presenter.h"

namespace {

using steady = std::chrono::steady_clock;

struct clock_state {
  bool virtual_mode = true;
  uint32_t virtual_ticks = 0;
  // Real mode: ticks = base_ticks + ticks elapsed since base_time.
  uint32_t base_ticks = 0;
  steady::time_point base_time = steady::now();
  // Date and time at tick 0 of the virtual clock, seconds since the epoch.
  std::time_t datetime_base = std::time(nullptr);
  int datetime_base_hundredths = 0;
  bool datetime_set = false;
  uint32_t waited = 0;  // virtual ticks spent in waits
};

clock_state state;

uint32_t real_ticks() {
  const double seconds = std::chrono::duration<double>(steady::now() - state.base_time).count();
  return state.base_ticks + static_cast<uint32_t>(seconds * CLOCK_TICKS_PER_SECOND);
}

// Follows the presenter: virtual exactly while headless.
void follow_presenter() {
  const bool want_virtual = presenter_kind() == PRESENTER_HEADLESS;
  if (want_virtual == state.virtual_mode) return;
  if (want_virtual) {
    state.virtual_ticks = real_ticks();
  } else {
    state.base_ticks = state.virtual_ticks;
    state.base_time = steady::now();
  }
  state.virtual_mode = want_virtual;
}

int wait(int ticks, bool for_key) {
  if (ticks <= 0) return for_key && keyboard_key_waiting() ? 1 : 0;
  follow_presenter();
  if (state.virtual_mode) {
    // Keys only arrive from outside between calls, so one look suffices.
    if (for_key && keyboard_key_waiting()) return 1;
    state.virtual_ticks += static_cast<uint32_t>(ticks);
    state.waited += static_cast<uint32_t>(ticks);
    return 0;
  }
  const uint32_t start = clock_ticks();
  while (clock_ticks() - start < static_cast<uint32_t>(ticks)) {
    if (for_key && keyboard_key_waiting()) return 1;
    presenter_idle(10);
    if (clock_is_virtual()) {  // the window went away while waiting
      return wait(ticks - static_cast<int>(clock_ticks() - start), for_key);
    }
  }
  return for_key && keyboard_key_waiting() ? 1 : 0;
}

}  // namespace

uint32_t clock_ticks() {
  follow_presenter();
  return state.virtual_mode ? state.virtual_ticks : real_ticks();
}

void clock_wait_ticks(int ticks) { wait(ticks, false); }

int clock_wait_ticks_or_key(int ticks) { return wait(ticks, true); }

uint32_t clock_waited_ticks() { return state.waited; }

int clock_is_virtual() {
  follow_presenter();
  return state.virtual_mode ? 1 : 0;
}

clock_datetime clock_now() {
  follow_presenter();
  std::time_t t;
  int hundredths;
  if (state.virtual_mode || state.datetime_set) {
    const double elapsed = clock_ticks() / CLOCK_TICKS_PER_SECOND;
    const long long total = static_cast<long long>(state.datetime_base_hundredths) +
                            static_cast<long long>(elapsed * 100);
    t = state.datetime_base + static_cast<std::time_t>(total / 100);
    hundredths = static_cast<int>(total % 100);
  } else {
    auto now = std::chrono::system_clock::now();
    t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    hundredths = static_cast<int>((ms / 10) % 100);
  }
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
          local.tm_hour,        local.tm_min,     local.tm_sec,  hundredths};
}

void clock_advance_ticks(uint32_t ticks) {
  follow_presenter();
  if (state.virtual_mode)
    state.virtual_ticks += ticks;
  else
    state.base_ticks += ticks;
}

void clock_set_datetime(const clock_datetime& when) {
  std::tm local{};
  local.tm_year = when.year - 1900;
  local.tm_mon = when.month - 1;
  local.tm_mday = when.day;
  local.tm_hour = when.hour;
  local.tm_min = when.minute;
  local.tm_sec = when.second;
  local.tm_isdst = -1;
  // Relative to the tick count now, so that clock_now() gives `when` at once.
  const double elapsed = clock_ticks() / CLOCK_TICKS_PER_SECOND;
  const long long base = static_cast<long long>(std::mktime(&local)) * 100 + when.hundredths -
                         static_cast<long long>(elapsed * 100);
  state.datetime_base = static_cast<std::time_t>(base / 100);
  state.datetime_base_hundredths = static_cast<int>(base % 100);
  if (state.datetime_base_hundredths < 0) {
    state.datetime_base_hundredths += 100;
    state.datetime_base -= 1;
  }
  state.datetime_set = true;
}

void clock_reset() {
  state.virtual_ticks = 0;
  state.base_ticks = 0;
  state.base_time = steady::now();
  state.datetime_base = std::time(nullptr);
  state.datetime_base_hundredths = 0;
  state.datetime_set = false;
  state.waited = 0;
}
