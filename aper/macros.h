// The macro shapes of the DEDU language, expanded into the generator's
// primitive operations. Octagon, annulus, moire, oval and crosshair are drawn
// with strokes around the current point and return to it; thermal, quad and
// double quad are centred on the aperture origin. Lengths in nanometres,
// angles in degrees; the macros keep no state of their own.
#pragma once

void make_octagon(double diameter, double ratio);
void make_annulus(double outside, double inside, double shape);
void make_moire(double outside, double inside, double thickness, double distance, double shape);
void make_oval(double major, double minor);
void make_crosshair(double diameter, double thickness);

// kind: 0 for the THERMAL command, 1 when drawn for QUAD or DQUAD.
void make_thermal(double outside, double inside, double gap, double spokes, double shape,
                  double rotation, double arclimit, int kind);
void make_quad(double diameter, double gap, double rotation, int kind);
void make_dquad(double outside, double thickness, double gap, double rotation);

// Angle in radians from (x1,y1) to (x2,y2) seen from (cx,cy); 0 when both
// points are the origin.
double angle_between(double x1, double y1, double x2, double y2, double cx, double cy);
