// The reset of the screen toolkit: every module of ui/ back to its state at
// start. For tests and for harnesses that run a program again and again in
// one process.
#pragma once

#include <vector>

#include "platform/service_hook.h"

// Every window forgotten (nothing drawn), the cursor, help line and message
// state as at start, the disk-error question removed, the display not
// ready; the key reader (queue, flavour, shell key), the input context,
// the key reader's screen hooks, tones, keystroke files, the mouse pointer
// and the break counts as at start.
void ui_reset();

// Every upward hook of the library, each with its batch use: HOOK_BATCH
// (removed, the batch behaviour) or HOOK_LIBRARY (the library sets it while
// in use). A program's installer starts from these rows.
std::vector<service_hook> ui_hooks();
