// Messages of the DEDU compiler. aper_report composes the syntax and scanner
// messages (separator, text, the missing-units note) and shows them; the
// macro checks show theirs through aper_message. Owns the count of messages
// shown since the compile started, which stands for "the message window is
// open" and makes the compile fail.
#pragma once

// Shows "\n" (first message of the compile) or " " (a later one), the
// formatted text, and " (must declare units at start)" while no unit
// keyword has been scanned.
void aper_report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows a message of the macro checks exactly as formatted. Neither shows
// anything once the scanner has halted on a token overflow.
void aper_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Messages shown since aper_report_reset (the start of the compile).
int aper_messages_shown();

void aper_report_reset();
