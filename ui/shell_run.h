// The DOS shell: a command typed in a prompt (or the command interpreter
// itself) run on the plain screen, with the program's screen saved before
// and given back afterwards. Owns the remembered command and the hook the
// application runs before the shell.
#pragma once

enum { SHELL_COMMAND_MAX = 60 };

extern const char* const TXT_DOS_COMMAND;   // "DOS Command:"
extern const char* const TXT_TYPE_EXIT;     // "Type \"EXIT\" when done here"
extern const char* const TXT_SHELL_FAILED;  // "Insufficient memory, or other DOS error"

// Asks for the command (the last one, or at first the command interpreter)
// and runs it. 0 when the screen could not be saved ("out of memory") or
// the command could not be started, otherwise 1 (also when cancelled).
int shell_run();
// The shell key's function (the key reader's shell hook).
void shell_key_run();
// Called before every command runs (null: none).
void shell_hook_set(void (*hook)());
// The remembered command ("" until first used).
const char* shell_command();

// Test support: no command remembered, no hook.
void shell_reset();
