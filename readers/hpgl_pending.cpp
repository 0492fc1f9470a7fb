// The HPGL commands read but not drawn yet: their report.
#include "readers/hpgl_pending.h"

#include <cstring>
#include <map>
#include <string>

#include "readers/hpgl_input.h"

namespace {

// Counts undrawn commands by name within a file, reporting a command at its first use and giving
// totals at the end for those used more than once.
struct pending_state {
  std::map<std::string, long> counts;
};

pending_state pending;

}  // namespace

void report_not_drawn(const char* command) {
  // Indexing adds a new command with count 0, so the test holds at first use.
  if (pending.counts[command]++ == 0) hpgl_report("Not drawn yet: \"%s\"", command);
}

void pending_begin_file() { pending = pending_state{}; }

void pending_end_file() {
  for (const auto& [command, count] : pending.counts) {
    if (count > 1) hpgl_report("Not drawn yet: \"%s\" %ld times", command.c_str(), count);
  }
}

void pending_reset() { pending = pending_state{}; }
