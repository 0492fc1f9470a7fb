// The output library's reset and its upward hooks.
#include "output/output_library.h"

#include "output/checkplot.h"
#include "output/copy_layers.h"

// Resets copy_layers and then checkplot, and lists three of their hooks, each entry pairing an
// is-set test with a lambda that installs null, so that a caller can find and remove them.
void output_reset() {
  copy_layers_reset();
  checkplot_reset();
}

std::vector<service_hook> output_hooks() {
  return {
      {"copy_break_set_hook", copy_break_hook_is_set,
       [] { copy_break_set_hook(nullptr); }, HOOK_BATCH},
      {"checkplot_break_set_hook", checkplot_break_hook_is_set,
       [] { checkplot_break_set_hook(nullptr); }, HOOK_BATCH},
      {"checkplot_tone_set_hook", checkplot_tone_hook_is_set,
       [] { checkplot_tone_set_hook(nullptr); }, HOOK_BATCH},
  };
}
