// Rout paths of NC data: what the word-address parser does not store (a
// full circle given only by its radius has no centre, and a tool lowered
// where it stands cuts no path) and the switch to rout mode. Works on the
// parser's machine state; what was reported lives there for the file.
#pragma once

// A full circle given only by a radius: nothing is stored; the first one of
// the file is reported. Returns 1 (reading goes on).
int nc_radius_full_circle();

// Whether the linear draw of the current block is NC data whose tool went
// down without moving (nothing is stored for it).
int nc_tool_only_lowered();

// G00, R and A switch to rout mode. A hole pending from a drill line is
// dropped: routing moves the tool up to its first path.
void nc_rout_mode_on();
