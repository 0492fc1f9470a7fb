// The answer to disk and device errors of the DOS file services: the
// question "device not ready, or other error:" with the answers the
// failing operation allows, in the help line, answered by the first letter
// of Retry, Ignore or Fail. The program never stops for such an error.
#pragma once

#include <string>

extern const char* const TXT_DISK_ERROR;  // "device not ready, or other error:"

// The question with the allowed answers (DOS_ALLOW_* bits), for example
// "device not ready, or other error: {R}etry, {I}gnore, {F}ail?".
std::string disk_error_question(int allowed);
// Asks it: beeps, reads keys straight from the keyboard (no key reader, no
// recording, no mouse) until the first letter of an allowed answer is
// typed, in either case, and puts the previous help line back. Returns a
// DOS_ANSWER_* code.
int disk_error_ask(int allowed, const char* device);

// Take over the DOS file services' critical-error handler, and give it
// back. Removal is also registered to run at exit.
void disk_error_install();
void disk_error_remove();
int disk_error_installed();
