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
// The answers a failed read or write may be given when the host reports
// `host_errno`: DOS_ALLOW_* bits, or 0 when it is no device error and
// simply fails. Device errors (EIO, a removed or missing device) may be
// retried, ignored or failed; a full disk and a read-only medium only
// retried (after the user made room or changed the medium) or failed,
// since ignoring them would lose the data.
int dos_critical_allowed(int host_errno);
