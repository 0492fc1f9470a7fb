// The layer-list syntax of motarnex-batch's options ("1,3-5", "all",
// "not 2"), shared by the copies, the edits and the checkplot: the same
// parser as the layer fields of the screens.
#pragma once

#include <string>

#include "data/layer_table.h"

// A text beginning with "all" (any case) or holding "*" selects every
// layer; otherwise numbers n and ranges n-m, separated by any other
// characters, select layer n or layers n..m; a text beginning with "not"
// selects the others. flags[i] is layer i (0-based). Returns the number of
// layers selected, or -1 after a message for a range written backwards, a
// number outside 1-35 or a text without numbers.
int select_layers(const std::string& text, bool flags[LAYER_COUNT]);
