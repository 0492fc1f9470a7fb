// The core library's reset and its upward hooks.
#include "core/core_library.h"

#include "core/block_store.h"
#include "core/messages.h"

void core_reset() {
  block_store_reset();
  messages_reset();
}

std::vector<service_hook> core_hooks() {
  return {
      {"message_sink_set_hook", message_sink_hook_is_set,
       [] { message_sink_set_hook(nullptr); }, HOOK_BATCH},
  };
}
