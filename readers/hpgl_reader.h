// The HPGL reader: reading a pen-plotter file into a layer (every stroke a
// trace of the pen's aperture position), the loop over the chosen layers and
// what the HPGL reading dialog decides. Shares the framework's reading run
// (the add decision, the error window and file) and its release check.
#pragma once

#include <cstddef>

#include "readers/hpgl_settings.h"
#include "readers/read_framework.h"

// Reads the file the layer names. 1 read (also after a BREAK), 0 not read
// or stopped, -1 refused (the layer's data could not be released).
int read_hpgl_file(int layer);

// The framework's per-layer loop (read_layers_with) over `count` layers, each
// read as HPGL with the settings in force. `results` (may be null) gets each
// layer's read_hpgl_file result, or -2 when skipped or not reached. Returns 1
// when every layer was read.
int read_hpgl_layers(const reading_run& run, const int* layers, int count, int* results);

// The dialog's "Layers" preset: the current layer's number (1-based) when it
// names a data file, else "all".
void hpgl_dialog_layers_preset(int current_layer, char* out, size_t size);
// The accepted dialog: the settings become those in force, layers naming no
// file are dropped from the selection, and the run reads the rest. As
// read_hpgl_layers; the results are in selection order.
int hpgl_dialog_accept(const reading_run& run, const hpgl_settings_record& settings,
                       const int* layers, int count, int* results);

// One job of the framework's per-layer loop that names HPGL data: its
// settings (null: those in force) and the file.
int read_hpgl_job(const layer_job& job);

// The unit of the next file: 25 um, or 25 um / 1.016 with "Units Adjust".
double hpgl_unit_nm(const hpgl_settings_record& settings);

// Test support: interpreter, input, polygon and character state cleared.
void hpgl_reader_reset();
