// The Edit menu's Setup: the layers as an editable table (aperture set and
// shown/hidden per layer) in a window over the viewer, with Top, Color and
// the aperture listing of a layer. Owns the table while it is open; the
// rules of the layers are the layer table's and edit_ops'.
#pragma once

// "cannot display without loaded aperture list or drill rack"
extern const char* const TXT_CANNOT_DISPLAY;
// "Changing aperture list for loaded layer!  Are You Sure?"
extern const char* const TXT_CHANGE_SET_QUESTION;

// S: the table until Enter or Esc (or Left from the first column). 1 when
// the viewer must redraw (what is shown or how changed), else 0.
int setup_layers();

// For tests: the text of the table's row of `layer`, "" when it is not
// open.
const char* setup_row(int layer);

// Test support: no table open.
void setup_screen_reset();
