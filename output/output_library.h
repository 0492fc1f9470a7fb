// The reset of the output library (the remembered copy choices, the copy's
// break hook, the checkplot's break and tone hooks) and its upward hooks, for
// tests, harnesses and installers.
#pragma once

#include <vector>

#include "platform/service_hook.h"

void output_reset();

// Every upward hook of the library, each with its batch use (see
// platform/service_hook.h).
std::vector<service_hook> output_hooks();
