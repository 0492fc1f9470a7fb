// shapewright-batch compile IN.CAT OUT.CAP
// shapewright-batch render IN.CAT|IN.CAP OUT.PNG [--display N] [--window X1,Y1,X2,Y2]
// compile: compiles an aperture description as the editor does and writes
// the compiled aperture as Generate does. render: draws the shape as the
// editor's shape view does into a PNG. compile: exit status 0 when written, 1 when the
// description did not compile (its messages on standard error), 2 for bad
// usage or a file that cannot be read or written. A description longer than
// the editor holds is cut as Load cuts it, with a word on standard error.
#include "apps/shapewright-batch/compile_run.h"

int main(int argc, char** argv) { return shapewright_batch_main(argc, argv); }
