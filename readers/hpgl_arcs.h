// HPGL arcs and circles: true arcs stored as arc records where that is exact
// (solid line, equal scales, no polygon, inside the input window, "Ignore
// chord tolerances" Yes), otherwise chords by the chord tolerance through
// the pen motion. Works on the fields of `hpgl_state` (hpgl_state.h).
#pragma once

// An arc about (x, y) (relative to the current position unless `absolute`)
// from the current position through `sweep_degrees` (positive
// anticlockwise; brought into -360 ... 360).
void hpgl_arc(double x, double y, double sweep_degrees, int absolute);
// A full circle about the current position; the pen comes back to the
// centre with its state as before.
void hpgl_circle(double radius);
// The tolerance of the following arc: an angle in degrees or a deviation in
// user units, by `mode`. 0 reports "Zero chord tolerance" and keeps the last.
void set_chord_tolerance(double value, int mode);
// The angle between chord points of an arc of `radius` through `sweep`
// radians: a whole fraction of the sweep, with its sign.
double chord_step(double radius, double sweep);

// The smallest chord angle (radians): finer tolerances are met with this,
// which keeps an arc within a few thousand chords.
inline constexpr double CHORD_STEP_MIN = 3.14159265358979323846 / 1800;
