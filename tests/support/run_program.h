// Test helper: runs one of our programs as a process, as a user's script
// would, and captures what it says.
#pragma once

#include <string>

struct program_run {
  int status;       // exit status, -1 when the program did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs bin/<program> <args> (shell words) in folder `dir`.
program_run run_program(const std::string& dir, const std::string& program,
                        const std::string& args);
