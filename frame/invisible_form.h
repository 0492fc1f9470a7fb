// The Invisible form of the aperture list and drill rack editors: which
// positions ("Set", a selection by number) become visible or invisible
// ("To").
#pragma once

#include <vector>

// Runs the form over `count` positions, "Set" preset to the cursor's
// position and "To" to the opposite of its state. 1 with the positions
// picked (0-based) and `invisible` (1 or 0), -1 cancelled. A selection that
// means nothing has been shown as an error and the form comes back.
int invisible_form(int count, int cursor, int cursor_invisible, std::vector<int>* positions, int* invisible);
