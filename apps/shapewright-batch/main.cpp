// shapewright-batch compile IN.CAT OUT.CAP
// Compiles an aperture description as the editor does and writes the
// compiled aperture as Generate does. Exit status 0 when written, 1 when the
// description did not compile (its messages on standard error), 2 for bad
// usage or a file that cannot be read or written. A description longer than
// the editor holds is cut as Load cuts it, with a word on standard error.
#include "apps/shapewright-batch/compile_run.h"

int main(int argc, char** argv) { return shapewright_batch_main(argc, argv); }
