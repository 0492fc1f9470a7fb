// The save reminder on the viewer's status line, and the clock it measures.
#include <cstdint>

#include "core/messages.h"
#include "data/layer_table.h"
#include "frame/config_record.h"
#include "frame/work_file.h"
#include "frame/work_file_viewer.h"
#include "platform/clock.h"

namespace {

// Days from 1 January 1970 to the civil date (proleptic Gregorian).
int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool some_layer_edited() {
  for (int layer = 0; layer < LAYER_COUNT; ++layer)
    if (layer_table[layer].edited == 3) return true;
  return false;
}

}  // namespace

int64_t work_clock_seconds() {
  const clock_datetime now = clock_now();
  return days_from_civil(now.year, now.month, now.day) * 86400 + now.hour * 3600 + now.minute * 60 + now.second;
}

int save_reminder_due() {
  const int64_t now = work_clock_seconds();
  // The first viewer entry starts the clock.
  if (last_save_time < 0) {
    last_save_time = now;
    return 0;
  }
  const int interval = system_config.reminder_minutes;
  if (interval <= 0 || (now - last_save_time) / 60 < interval || !some_layer_edited()) return 0;
  help_line("%s%s", work_viewer_status_text(), TXT_SAVE_REMINDER);
  return 1;
}
