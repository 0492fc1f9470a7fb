// The reset of the data library: aperture lists, the drill rack, the layer
// table and store, the far table and the heap back to their state at start.
// For tests and for harnesses that run a reading again and again in one
// process.
#pragma once

#include <vector>

#include "platform/service_hook.h"

// Frees the aperture lists and the rack with their custom apertures (an
// image installed with aperture_set_install counts as the data model's own:
// a test that installed a buffer of its own forgets it first with
// aperture_sets_reset) and the layers' copy nodes, forgets the sets, the
// layers and their paths, the
// far table and the heap's hook. Record blocks are the block store's: they
// go with core_reset, which runs after this.
void data_reset();

// Every upward hook of the library, each with its batch use: HOOK_BATCH
// (removed, the batch behaviour) or HOOK_LIBRARY (the library sets it while
// in use). A program's installer starts from these rows.
std::vector<service_hook> data_hooks();
