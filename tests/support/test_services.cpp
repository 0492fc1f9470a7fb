// The test programs' services, the reset of everything, and the harness
// boundary for fatal().
#include "tests/support/test_services.h"

#include "aper/aper_library.h"
#include "core/core_library.h"
#include "core/messages.h"
#include "data/data_library.h"
#include "gfx/gfx_library.h"
#include "platform/platform_library.h"
#include "readers/readers_library.h"
#include "ui/ui_library.h"
#include "viewer/viewer_library.h"

namespace {

// What fatal_end throws: a type of the harness's own, caught only in
// run_catching_fatal.
struct fatal_stop {};

std::string* fatal_text_out = nullptr;

void keep_fatal_text(const char* text) {
  if (fatal_text_out) *fatal_text_out = text;
}

[[noreturn]] void unwind_to_harness() { throw fatal_stop{}; }

}  // namespace

void reset_all() {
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
                        data_hooks(), readers_hooks(), viewer_hooks()});
  service_hooks_remove(hooks);
  return hooks;
}

int run_catching_fatal(const std::function<void()>& body, std::string* text) {
  const message_sink before = message_sink_current();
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
  fatal_text_out = nullptr;
  message_sink_set_hook(&before);
  return finished;
}
