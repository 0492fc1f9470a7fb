// The command interpreter and the print spooler of the host, standing in for
// COMMAND.COM and the PC's printer port.
//
// Environment: COMSPEC names the command interpreter (else SHELL, else
// /bin/sh); TARN_PRINTER is a shell command that prints the text it reads
// (default "lp", the system print spooler).
#pragma once

// The interpreter: COMSPEC when it names an executable program (found on
// PATH if needed), else SHELL when it does, else /bin/sh.
const char* dos_comspec();
// Whether `command_line` is nothing but the interpreter itself (its name,
// with or without folder): running it then gives an interactive shell.
int dos_is_command_interpreter(const char* command_line);
// Runs `command_line` through the interpreter (as "interpreter -c line", or
// the interpreter alone for itself) on the terminal, with the window hidden
// meanwhile. Ctrl C then reaches the command, not this program. Returns the
// command's exit status (128 + signal when killed), or -1 when it could not
// be started.
int dos_run_command(const char* command_line);

// The command printing goes to; null or "" restores TARN_PRINTER / "lp".
void dos_set_print_command(const char* command);
// The command in force, or null when none is available (no TARN_PRINTER and
// no lp on PATH); dos_error_text() then says so.
const char* dos_print_command();
