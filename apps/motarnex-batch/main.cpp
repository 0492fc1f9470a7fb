// motarnex-batch: reads data files into layers with the reading framework of
// the viewer, answers its questions from the command line, and writes what
// was stored as text. For checking data in scripts and for end-to-end tests.
#include "apps/motarnex-batch/batch_run.h"

int main(int argc, char** argv) { return motarnex_batch_main(argc, argv); }
