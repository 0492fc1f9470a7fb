// Running one of the programs as a process and capturing what it says.
#include "tests/support/run_program.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace {
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

program_run run_program(const std::string& dir, const std::string& program,
                        const std::string& args) {
  temp_dir capture;
  // The shell splits and expands args because it stands unquoted. The redirections belong to the
  // program alone, so when cd fails neither file is created and both texts come back empty.
  std::string cmd = "cd '" + dir + "' && '" + std::string(TARN_BIN_DIR) + "/" + program + "' " +
                    args + " >'" + capture.file("out") + "' 2>'" + capture.file("err") + "'";
  int rc = std::system(cmd.c_str());
  // Both files are read before capture's destructor deletes them.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, contents(capture.file("out")),
          contents(capture.file("err"))};
}
