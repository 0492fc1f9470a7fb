// The reading dialogs of the Layers menu's Load: the "Read %s data" form for
// Gerber, Drill, Rout and Quest data with its plotter definition and the
// save question for a changed definition, and the HPGL form with the plotter
// row and its three settings. Both end in the readers' one per-layer loop,
// the same that motarnex-batch runs.
#pragma once

#include "readers/read_framework.h"

// The form, then the reading of the chosen layers. 1 read, 0 nothing or not
// all read, -1 cancelled.
int read_data_dialog(int current_layer, int format);
int read_hpgl_dialog(int current_layer);

// The selection of the "Layers" text: flags for every layer that is chosen
// and names a file; the number of them, or -1 for a text that means
// nothing (after its message).
int reading_layers_chosen(const char* text, unsigned char* chosen);
