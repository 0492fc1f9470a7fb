// The bed form: the plotter's extents (min X, min Y, max X, max Y) as
// length fields in the configuration's bed units, edited straight into the
// configuration record.
#pragma once

// Runs the form "Bed Size". Afterwards an axis whose max lies below its min
// has the two swapped (also when the form was cancelled). 1 when the bed
// changed, else 0.
int bed_size_form();
