// Shared between the DOS service files of the platform; not for other modules.
#pragma once

#include <cstdio>
#include <string>

// Records the error of the failing call; returns -1 for `return dos_fail(...)`.
int dos_fail(int code, const std::string& text);
// Records the error of a failing host call from errno.
int dos_fail_errno(const std::string& name);
void dos_clear_error();
// A stream to the print spooler, or null (error recorded).
FILE* dos_printer_open();
// Closes a spooler stream: 0, or EOF when the spooler failed (error recorded).
int dos_printer_close(FILE* stream);
bool dos_is_printer_stream(FILE* stream);
// Asks the critical-error handler; DOS_ANSWER_FAIL without one.
int dos_ask_critical(int allowed, const char* device);
