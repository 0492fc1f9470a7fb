// Shared by the fuzz targets (libFuzzer, one target per reader or loader):
// every input starts from a clean data model and reading state, is written
// to a file in a private folder (removed at exit; the current folder stays
// libFuzzer's) and is read whole, as the batch tool reads it; every
// question is answered Yes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Resets every module the readers and loaders use (the DEDU compiler's
// modules are its target's to reset).
void fuzz_begin();
// The path of file `name` in the folder.
std::string fuzz_path(const char* name);
// Writes the input as `name` in the folder.
void fuzz_write(const char* name, const uint8_t* data, size_t size);
// Reads file `name` into layer 1 in `format` (FORMAT_GERBER ...), with a
// small list (Gerber, HPGL, Quest) or rack (drill, rout) installed first
// when `with_set`, as the user has them loaded.
void fuzz_read(int format, const char* name, bool with_set);
// The definition readings use (the defaults after fuzz_begin()).
struct plotter_definition;
plotter_definition* fuzz_definition();
// Frees what the reading stored and what was loaded.
void fuzz_end();
