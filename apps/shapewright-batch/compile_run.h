// shapewright-batch as a library: the compile of one description from its
// options, the services the tool installs and the reset of everything it
// uses, so that a test or a fuzz harness can compile again and again in one
// process. Owns the messages of the compile in force.
#pragma once

#include <string>
#include <vector>

#include "platform/service_hook.h"

// Exit status of shapewright-batch.
constexpr int EXIT_WRITTEN = 0;       // the .CAP file written
constexpr int EXIT_NOT_COMPILED = 1;  // the description did not compile
constexpr int EXIT_TROUBLE = 2;       // bad usage, or a file not read or written

// shapewright-batch compile IN.CAT OUT.CAP
struct compile_options {
  std::string in_name;
  std::string out_name;
};
// 1 parsed, 0 bad usage.
int parse_compile_options(int argc, char** argv, compile_options* options);

// The whole tool: parses the command line (bad usage: the usage line on
// standard error), installs the batch services and compiles. Returns the
// exit status.
int shapewright_batch_main(int argc, char** argv);

// The services of the batch tool: the compiler's messages collected (and
// printed on standard error when the compile fails), the fatal line to
// standard error; every other hook removed (the batch behaviour). Returns
// every hook of the libraries the tool links with what was done about it.
std::vector<service_hook> install_batch_services();

// Compiles the description as the editor does and writes the compiled
// aperture as Generate does; a description longer than the editor holds is
// cut as Load cuts it, with a word on standard error. Returns the exit
// status.
int run_compile(const compile_options& options);

// Everything the tool uses back to its state at start: the collected
// messages, then the aper, core and platform libraries. The services are
// removed with it: install them again.
void shapewright_batch_reset();
