// The reset of the graphics library: the device, the display options, the
// world window and its shapes, the view. For tests and for harnesses that
// run a program again and again in one process.
#pragma once

#include <vector>

#include "platform/service_hook.h"

void gfx_reset();

// Every upward hook of the library, each with its batch use: HOOK_BATCH
// (removed, the batch behaviour) or HOOK_LIBRARY (the library sets it while
// in use). A program's installer starts from these rows.
std::vector<service_hook> gfx_hooks();
