// The readers library's reset and its upward hooks.
#include "readers/readers_library.h"

#include "readers/hpgl_motion.h"
#include "readers/hpgl_reader.h"
#include "readers/hpgl_settings.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/read_input.h"

// Puts the HPGL reader, its settings and the shared reading state back to their start, and lists
// the library's hooks.
void readers_reset() {
  hpgl_reader_reset();
  hpgl_settings_reset();
  reading_reset();
}

// The batch rows carry a call that removes the hook by setting null; the HPGL output row has none.
std::vector<service_hook> readers_hooks() {
  return {
      {"read_key_check_set_hook", read_key_check_hook_is_set,
       [] { read_key_check_set_hook(nullptr); }, HOOK_BATCH},
      {"error_window_set_hook", error_window_hook_is_set,
       [] { error_window_set_hook(nullptr); }, HOOK_BATCH},
      {"hpgl_output_set_hook", hpgl_output_hook_is_set, nullptr, HOOK_LIBRARY},
  };
}
