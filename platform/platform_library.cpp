// The platform library's reset and its upward hooks.
#include "platform/platform_library.h"

#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/ems.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/video.h"

// The modules keep their state in themselves, so a new module with state needs its own line here.
void platform_reset() {
  dos_files_reset();
  ems_reset();
  keyboard_reset();
  // Forgets only the cap; the count of bytes in use stays, so that blocks freed later still
  // subtract correctly.
  memory_reset();
  mouse_reset();
  speaker_reset();
  video_reset();
  clock_reset();
}

// Each row gives a hook's name, its is-set test, a way to remove it and its batch use. The
// HOOK_LIBRARY row has a null remover, so check for null before calling one.
std::vector<service_hook> platform_hooks() {
  return {
      {"dos_critical_error_set_hook", dos_critical_error_hook_is_set,
       [] { dos_critical_error_set_hook(nullptr); }, HOOK_BATCH},
      {"keyboard_break_set_hook", keyboard_break_hook_is_set,
       [] { keyboard_break_set_hook(nullptr); }, HOOK_BATCH},
      {"keyboard_starved_set_hook", keyboard_starved_hook_is_set,
       [] { keyboard_starved_set_hook(nullptr); }, HOOK_BATCH},
      {"video_print_screen_set_hook", video_print_screen_hook_is_set, nullptr, HOOK_LIBRARY},
  };
}
