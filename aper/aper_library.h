// The reset of the aperture-description library: scanner, message report
// and generator back to their state at start. For tests and for harnesses
// that compile again and again in one process.
#pragma once

#include <vector>

#include "platform/service_hook.h"

void aper_reset();

// Every upward hook of the library, each with its batch use: HOOK_BATCH
// (removed, the batch behaviour) or HOOK_LIBRARY (the library sets it while
// in use). A program's installer starts from these rows.
std::vector<service_hook> aper_hooks();
