// Keystroke files as readable scripts and back: the key names of the
// scripts, `keyfile_compile` (script to .KEY bytes) and `keyfile_show`
// (.KEY bytes to script). Pure: no files, no screen; tarn-keys and the
// tests use it.
//
// Script items, one or more a line, "#" to the end of the line a comment:
//   "text"            one key per character (\" \\ and \xHH escapes)
//   Enter Esc Tab Backspace CtrlEnter Space, Up Down Left Right Home End
//   PgUp PgDn Ins Del, F1-F12, Shift-F1.., Ctrl-F1.., Alt-F1..,
//   Ctrl-A..Ctrl-Z, Alt-A..Alt-Z, Alt-0..Alt-9, Alt-Minus (names in any case)
//   key N             a raw key code
//   move DX DY        134 and the two motion counts
//   caption "text"    135 and the NUL-terminated text
//   pause N           137 and N ticks
//   snapshot          136
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The script name of a key code (as show writes it), or "" when it has
// none; the code of a name (any letter case), 1 and *code set, or 0.
std::string keyfile_key_name(int code);
int keyfile_name_code(const std::string& name, int* code);

// 1 with `out` filled, or 0 with the 1-based line of the fault in
// *error_line and what is wrong in *error.
int keyfile_compile(const std::string& script, std::vector<uint8_t>* out, int* error_line,
                    std::string* error);
// 1 with the script in `out` (compiling it gives back `bytes`), or 0 with
// *error for bytes that are no keystroke file (odd length, a command cut off).
int keyfile_show(const std::vector<uint8_t>& bytes, std::string* out, std::string* error);
