// The Quest dialect of the word-address parser: the words whose meaning
// differs from Gerber data (aperture select by position, centre offsets
// under other letters, mode codes, comments) and its absolute arc centres.
// Keeps no state of its own; it works on the parser's machine state.
#pragma once

#include <cstdint>

// The word of Quest data that starts with `t` (its number still to come).
// 1 when it was a Quest word and has been read, 0 when the Gerber meaning
// applies.
int quest_word(int t);

// At the start of a file: position 0 is the aperture until an I word picks
// another (a position is its own code, and I alone means position 0).
void quest_setup();

// Quest centre offsets are the centre itself: a centre taken, as in Gerber
// data, relative to the current position becomes the absolute position the
// offsets name.
void quest_absolute_centre(int64_t* centre_x, int64_t* centre_y);
