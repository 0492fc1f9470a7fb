// Lists of a program's upward hooks.
#include "platform/service_hook.h"

#include <cstring>

// Joins hook rows into one list, marks rows as installed by setter name, and removes the hooks of
// rows still marked HOOK_BATCH, so marking has to come before removal.
std::vector<service_hook> service_hooks_of(
    std::initializer_list<std::vector<service_hook>> libraries) {
  std::vector<service_hook> all;
  for (const auto& rows : libraries) all.insert(all.end(), rows.begin(), rows.end());
  return all;
}

void service_hooks_remove(const std::vector<service_hook>& hooks) {
  for (const service_hook& h : hooks)
    if (h.use == HOOK_BATCH && h.remove) h.remove();
}

int service_hook_installed(std::vector<service_hook>& hooks, const char* setter) {
  for (service_hook& h : hooks) {
    // Only the first row with this name is marked.
    if (std::strcmp(h.setter, setter) == 0) {
      h.use = HOOK_INSTALLED;
      return 1;
    }
  }
  return 0;
}
