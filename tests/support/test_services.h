// The test programs' services and resets: the one reset of every library
// that the fixtures call, the services a test starts from, and the harness
// boundary that turns fatal() into an unwinding error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/service_hook.h"

// Every library back to its state at start, top down: viewer, readers,
// data, aper, ui, gfx, core, platform.
void reset_all();

// The services a test starts from: every hook removed (the batch
// behaviour, the default message sink), so that nothing one test installed
// reaches the next; a test installs what it looks at. Returns every hook
// with what was done about it.
std::vector<service_hook> install_test_services();

// The setters of every upward hook declared in the headers of `folders`
// (under `source_dir`): the names a program's installer must list.
std::vector<std::string> declared_hook_setters(const std::string& source_dir,
                                               const std::vector<std::string>& folders);

// Checks a program's installer: its list names every hook declared in the
// folders of the libraries the program links, each once; every hook it
// installed is set and every one it left to the batch behaviour is not.
void expect_services_complete(const std::vector<service_hook>& hooks,
                              const std::string& source_dir,
                              const std::vector<std::string>& folders);

// Runs `body` with the sink's fatal_end replaced by one that unwinds back
// here: 1 when body returned, 0 when it stopped in fatal() or an internal
// error (the fatal text in *text when given). The sink in force before is
// put back either way; after a stop the modules are as the stop left them,
// so the caller resets them (reset_all) before going on.
int run_catching_fatal(const std::function<void()>& body, std::string* text = nullptr);
