// The reset of the whole platform library: every module of the PC stand-in
// back to its state at start. For tests and for harnesses that run a
// program again and again in one process.
#pragma once

#include <vector>

#include "platform/service_hook.h"

// The clock, DOS files (handles, searches, the critical-error hook), the
// expanded-memory pool, the keyboard (buffer, break and starved hooks),
// ordinary memory's cap, the mouse, the speaker and the video state (with
// the print-screen hook). Bytes still allocated stay allocated: their owners
// free them in their own resets, which run first.
void platform_reset();

// Every upward hook of the library, each with its batch use: HOOK_BATCH
// (removed, the batch behaviour) or HOOK_LIBRARY (the library sets it while
// in use). A program's installer starts from these rows.
std::vector<service_hook> platform_hooks();
