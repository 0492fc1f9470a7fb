// The Copy and Copy NC forms of the Layers menu: the source selection, the
// destination and the remembered Pads/Traces choices, handed to the copy
// engine. Owns no state beyond the form's fields while it is open.
#pragma once

// Runs the form of Copy (to_nc 0) or Copy NC (1) with the current layer
// (0-based) as the source preset, then the copy. The copy's result (the
// items stored), or -1 when cancelled or stopped.
long copy_layers(int current_layer, int to_nc);
