// The record by which a program's service installer reports the upward
// hooks: every hook is set through its owner's <subject>_set_hook and asked
// through <subject>_hook_is_set, and each installer lists every hook of the
// libraries its program links with what it did about it, so that a test
// can tell that none the program needs was left unset.
#pragma once

#include <initializer_list>
#include <vector>

enum service_hook_use {
  HOOK_INSTALLED = 1,  // the installer sets it: it is set afterwards
  HOOK_BATCH = 0,      // the installer removes it on purpose: the batch behaviour
  HOOK_LIBRARY = 2,    // its own library sets and removes it while in use
};

struct service_hook {
  const char* setter;  // "error_window_set_hook"
  int (*is_set)();     // its owner's query
  void (*remove)();    // sets it to null (null for HOOK_LIBRARY rows)
  int use;             // service_hook_use
};

// The rows of several libraries in one list.
std::vector<service_hook> service_hooks_of(
    std::initializer_list<std::vector<service_hook>> libraries);
// Removes every HOOK_BATCH row's hook (the batch behaviour).
void service_hooks_remove(const std::vector<service_hook>& hooks);
// Marks the row of `setter` HOOK_INSTALLED; 0 when no row has that setter.
int service_hook_installed(std::vector<service_hook>& hooks, const char* setter);
