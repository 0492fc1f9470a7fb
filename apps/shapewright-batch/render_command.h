// shapewright-batch render: draws a description or a .CAP file exactly as
// the editor's shape view does, into a PNG of the drawing area.
#pragma once

// argv[0] is "render". Exit status 0 drawn, 1 the description did not
// compile (or has nothing to show), 2 bad usage or a file that cannot be
// read or written.
int render_command(int argc, char** argv);
