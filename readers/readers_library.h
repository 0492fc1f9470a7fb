// The reset of the readers library: the reading framework (input, errors,
// tokens, word-address state, aperture lookup, completeness) and the HPGL
// reader with its settings back to their state at start. For tests and for
// harnesses that run a reading again and again in one process.
#pragma once

#include <vector>

#include "platform/service_hook.h"

void readers_reset();

// Every upward hook of the library, each with its batch use: HOOK_BATCH
// (removed, the batch behaviour) or HOOK_LIBRARY (the library sets it while
// in use). A program's installer starts from these rows.
std::vector<service_hook> readers_hooks();
