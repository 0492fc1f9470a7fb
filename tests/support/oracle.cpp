/*
 * Searches PATH folder by folder for an executable, and words the message for a missing tool by
 * whether CI is exactly "true".
 */
#include "tests/support/oracle.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

bool oracle_program_found(const char* program) {
  if (std::strchr(program, '/')) return access(program, X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view rest = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    const size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    // An empty entry, as in "/bin::/usr/bin", means the current folder.
    if (folder.empty()) folder = ".";
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    // Must come before remove_prefix: npos + 1 wraps to 0, which would search the last folder
    // forever.
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

bool oracle_required() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

std::string oracle_missing_text(const std::string& what) {
  return what + " is not available (scripts/install-deps installs it)" +
         (oracle_required() ? "; under CI every oracle test must run" : "; test skipped");
}
