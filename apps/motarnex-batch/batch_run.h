// motarnex-batch as a library: the run of the tool from its options, the
// services it installs and the reset of everything it uses, so that a test
// or a fuzz harness can run whole readings again and again in one process.
// Owns the options of the run in force.
#pragma once

#include <vector>

#include "apps/motarnex-batch/batch_options.h"
#include "platform/service_hook.h"

// The whole tool: parses the command line (bad usage: the reason and
// BATCH_USAGE on standard error), installs the batch services and runs.
// Returns the exit status (batch_status).
int motarnex_batch_main(int argc, char** argv);

// The services of the batch tool: messages and notes to standard error,
// questions answered from the options of the run in force (and written with
// their answer), the fatal line to standard error; every other hook removed
// (the batch behaviour); the block store's stops as motarnex's. Returns
// every hook of the libraries the tool links with what was done about it.
std::vector<service_hook> install_batch_services();

// One run: the list and the rack, each file into the next layer with its
// format, definition and HPGL settings, then the dump and the picture.
// Expects the batch services and a state as after motarnex_batch_reset (or
// process start). Returns the exit status (batch_status).
int run_batch(const batch_options& options);

// Everything the tool uses back to its state at start: the options in
// force, then the viewer, readers, data, graphics, core and platform
// libraries. The services are removed with it: install them again.
void motarnex_batch_reset();
