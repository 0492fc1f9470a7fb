// Composition of the compiler's messages and the count that decides whether
// a compile failed.
#include "aper/report.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "aper/scanner.h"
#include "core/messages.h"

namespace {

struct report_state {
  int shown = 0;
};

report_state report;

}  // namespace

void aper_report(const char* format, ...) {
  // After a token overflow the compile has failed at the token; what the
  // parser and the macros make of the cut-off text would only mislead.
  if (scan_halted()) return;
  // The first message opens the message window on a fresh line; later ones
  // are appended to it.
  std::string text = report.shown == 0 ? "\n" : " ";
  va_list args;
  va_start(args, format);
  text += message_vformat(format, args);
  va_end(args);
  if (!units_declared()) text += " (must declare units at start)";
  ++report.shown;
  message_error("%s", text.c_str());
}

void aper_message(const char* format, ...) {
  if (scan_halted()) return;
  va_list args;
  va_start(args, format);
  std::string text = message_vformat(format, args);
  va_end(args);
  ++report.shown;
  message_error("%s", text.c_str());
}

int aper_messages_shown() { return report.shown; }

void aper_report_reset() { report = report_state{}; }
