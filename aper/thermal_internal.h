// The parts of the thermal routine shared between its round and square
// forms and the quadrant targets.
#pragma once

// cos 45 degrees as the thermal shapes compute it.
double thermal_c45();

// Turns (x, y) about the origin counter-clockwise by `degrees`, in polar
// form; unchanged when the angle is 0 or the point is the origin.
void rotate_point(double& x, double& y, double degrees);

// The square ring with its gaps, walked along its centre line. The inputs
// are those the common thermal preparation left; spokes is not 0.
void square_thermal(double od, double id, double gap, double spokes, double rotation);
