// The reset of the core library: the message seam and the paged block store
// back to their state at start. For tests and for harnesses that run a
// program again and again in one process.
#pragma once

#include <vector>

#include "platform/service_hook.h"

// The block store released (blocks, expanded-memory handle, swap file) and
// its program choice forgotten; the message sink and the progress state
// forgotten. Runs before platform_reset, which forgets the pools the store
// drew on.
void core_reset();

// Every upward hook of the library, each with its batch use: HOOK_BATCH
// (removed, the batch behaviour) or HOOK_LIBRARY (the library sets it while
// in use). A program's installer starts from these rows.
std::vector<service_hook> core_hooks();
