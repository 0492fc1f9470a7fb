// The date fields of the forms (form field kind 13): a 15-byte text
// "dd/mm/yy hh:mm", filled from the clock and checked when it is typed.
#pragma once

enum { DATE_TEXT_SIZE = 15 };  // "dd/mm/yy hh:mm" and its NUL

extern const char* const TXT_INVALID_DATE;  // "invalid date"
extern const char* const TXT_INVALID_TIME;  // "invalid time"
extern const char* const TXT_DATE_HELP;     // "format is \"dd/mm/yy hh:mm\""

// The local time now as "%02d/%02d/%02d %02d:%02d" (day, month, year mod
// 100, hour, minute) into `buffer` (DATE_TEXT_SIZE bytes).
void date_now(char* buffer);
// Reads the text as day/month/year hour:minute: day 1-31, month 1-12, year
// 0-99, hour 0-23, minute 0-59. 1 when it holds, else 0 after "invalid
// date" (tested first) or "invalid time".
int date_check(const char* buffer);
