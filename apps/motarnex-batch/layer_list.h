// The layer-list syntax of motarnex-batch's options ("1,3-5", "all",
// "not 2"), shared by the copies and the edits.
#pragma once

#include <string>

#include "data/layer_table.h"

// A text beginning with "all" (any case) or holding "*" selects every
// layer; otherwise numbers n and ranges n-m, separated by any other
// characters, select layer n or layers n..m (held to 1-35); a text
// beginning with "not" selects the others. flags[i] is layer i (0-based).
// The layer-list parser of the screens will take this over.
void select_layers(const std::string& text, bool flags[LAYER_COUNT]);
