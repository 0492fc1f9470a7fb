// The test programs' services, the reset of everything, and the harness
// boundary for fatal().
#include "tests/support/test_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "aper/aper_library.h"
#include "core/core_library.h"
#include "core/messages.h"
#include "data/data_library.h"
#include "gfx/gfx_library.h"
#include "platform/platform_library.h"
#include "readers/readers_library.h"
#include "ui/ui_library.h"
#include "output/output_library.h"
#include "viewer/viewer_library.h"

namespace {

// What fatal_end throws: a type of the harness's own, caught only in
// run_catching_fatal.
struct fatal_stop {};

// Where the running run_catching_fatal wants the fatal text; null outside such a run.
std::string* fatal_text_out = nullptr;

void keep_fatal_text(const char* text) {
  if (fatal_text_out) *fatal_text_out = text;
}

// Throwing is how this leaves without returning, as its noreturn promise demands.
[[noreturn]] void unwind_to_harness() { throw fatal_stop{}; }

}  // namespace

// The order matters to whoever adds a library: output goes first, ahead of the viewer, and
// platform last, so a library is reset before the ones beneath it.
void reset_all() {
  output_reset();
  viewer_reset();
  readers_reset();
  data_reset();
  aper_reset();
  ui_reset();
  gfx_reset();
  core_reset();
  platform_reset();
}

std::vector<service_hook> install_test_services() {
  std::vector<service_hook> hooks =
      service_hooks_of({platform_hooks(), core_hooks(), gfx_hooks(), ui_hooks(), aper_hooks(),
                        data_hooks(), readers_hooks(), viewer_hooks(), output_hooks()});
  service_hooks_remove(hooks);
  return hooks;
}

// A fatal stop in body calls keep_fatal_text and unwind_to_harness through the trap sink, and the
// exception lands in the catch below.
int run_catching_fatal(const std::function<void()>& body, std::string* text) {
  const message_sink before = message_sink_current();
  // Starts as a copy of the current sink, so messages and questions still reach, say, a
  // message_capture while body runs.
  message_sink trap = before;
  std::string ignored;
  fatal_text_out = text ? text : &ignored;
  trap.fatal_text = keep_fatal_text;
  trap.fatal_end = unwind_to_harness;
  message_sink_set_hook(&trap);
  int finished = 1;
  try {
    body();
  } catch (const fatal_stop&) {
    finished = 0;
  }
  // Cleared before ignored goes out of scope, since the pointer may refer to it.
  fatal_text_out = nullptr;
  message_sink_set_hook(&before);
  return finished;
}

// Scans the .h files directly inside each folder, not in subfolders, as text, line by line.
std::vector<std::string> declared_hook_setters(const std::string& source_dir,
                                               const std::vector<std::string>& folders) {
  static const std::regex setter("\\b([a-z0-9_]+_set_hook)\\(");
  std::set<std::string> names;
  for (const std::string& folder : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(source_dir + "/" + folder)) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        const size_t code = line.find_first_not_of(' ');
        // Skips blank lines and lines that start with a comment, so a setter merely mentioned
        // there is not counted; one named in a comment after code on the same line is.
        if (code == std::string::npos || line.compare(code, 2, "//") == 0) continue;
        for (std::sregex_iterator m(line.begin(), line.end(), setter), end; m != end; ++m)
          names.insert((*m)[1].str());
      }
    }
  }
  // The set makes the result sorted and free of duplicates, which expect_services_complete relies
  // on.
  return {names.begin(), names.end()};
}

void expect_services_complete(const std::vector<service_hook>& hooks,
                              const std::string& source_dir,
                              const std::vector<std::string>& folders) {
  std::vector<std::string> listed;
  for (const service_hook& h : hooks) {
    listed.emplace_back(h.setter);
    SCOPED_TRACE(h.setter);
    // A hook with any other use is checked by name only.
    if (h.use == HOOK_INSTALLED) {
      EXPECT_EQ(h.is_set(), 1) << "installed but not set";
    } else if (h.use == HOOK_BATCH) {
      EXPECT_EQ(h.is_set(), 0) << "left to the batch behaviour but set";
    }
  }
  std::sort(listed.begin(), listed.end());
  // listed keeps its duplicates while the declared names are unique, so a hook listed twice fails
  // here just as a forgotten one does.
  EXPECT_EQ(listed, declared_hook_setters(source_dir, folders))
      << "every hook of the program's libraries is listed once";
}
