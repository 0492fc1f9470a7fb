// The Layers menu's Checkplot: the "CheckPlot" form, whose choices are kept
// in the configuration (plotter, style, edge adjust, pen width) and, for the
// two scale factors, in this module for the session, then the writer.
#pragma once

#include "ui/forms.h"

// The form, then write_checkplot of the layers chosen. 0 written; 1 when
// the form was cancelled, the layer text or the file name was refused, or
// the writer failed (it has said why).
int checkplot(int current_layer);

// The form preset from the settings, left open in `*window` for the
// writer's progress when confirmed (the caller closes it). -1 cancelled
// (no window left open), else 0. `file_name` holds FILE_NAME_FIELD_SIZE.
int checkplot_form(int current_layer, char* file_name, int* window);

// The scale factors as at start (1, 1): reading an HPGL file does this.
void checkplot_scaling_reset();

// Test support: the session's scale factors as at start.
void checkplot_dialog_reset();
