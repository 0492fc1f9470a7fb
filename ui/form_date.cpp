// Date fields: the current time as text, and the check of a typed one.
#include "ui/form_date.h"

#include <cstdio>

#include "core/messages.h"
#include "platform/clock.h"

const char* const TXT_INVALID_DATE = "invalid date";
const char* const TXT_INVALID_TIME = "invalid time";
const char* const TXT_DATE_HELP = "format is \"dd/mm/yy hh:mm\"";

void date_now(char* buffer) {
  if (!buffer) return;
  const clock_datetime now = clock_now();
  char text[48];
  // The year keeps its last two digits, so 2005 is written "05".
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d", now.day, now.month, now.year % 100, now.hour,
                now.minute);
  // Cut to 14 characters, which with the NUL fills DATE_TEXT_SIZE exactly.
  std::snprintf(buffer, DATE_TEXT_SIZE, "%.14s", text);
}

int date_check(const char* buffer) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0;
  int used = 0;
  const char* text = buffer ? buffer : "";
  // %n stores how many characters were read and does not add to the count: "05/11/97 14:30" gives
  // got 3 and used 8, where the time begins.
  const int got = std::sscanf(text, "%d/%d/%d%n", &day, &month, &year, &used);
  if (got != 3 || day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || year > 99) {
    message_error("%s", TXT_INVALID_DATE);
    return 0;
  }
  // %d skips the blank before the hour, and text after the minutes is not looked at.
  if (std::sscanf(text + used, "%d:%d", &hour, &minute) != 2 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59) {
    message_error("%s", TXT_INVALID_TIME);
    return 0;
  }
  return 1;
}
