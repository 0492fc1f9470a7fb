// The text dump of every stored record: one line per pad, trace or arc,
// layers in order, traces before pads, in chain order.
#pragma once

#include <cstdio>

// Lines such as "L1 trace 00 3 0 0 1000000 0", "L1 arc 00 3 CX CY SX SY EX
// EY cw", "L1 pad 00 5 250000 -125000" (flags in hex, 0-based positions,
// nanometres); a layer with an offset starts with "L1 offset DX DY".
// Returns 1, or 0 when writing failed.
int dump_records(FILE* out);
