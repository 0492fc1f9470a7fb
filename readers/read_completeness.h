// Whether a reading kept everything its file holds. Every place of every
// reader that drops data or stops before the end of the file says so here;
// the per-layer loop and the batch tool ask afterwards. Owns the marks of the
// layers read in the current run.
#pragma once

// A run of the per-layer loop starts: no layer is marked.
void reading_completeness_begin_run();
// The layer's file is about to be read: its mark is cleared and later marks
// go to it.
void reading_completeness_begin_file(int layer);
// The file's reading is over: later marks go nowhere (a checkplot drawing
// through the HPGL pen motion marks nothing).
void reading_completeness_end_file();
// The file being read was not read completely: data were dropped, or the
// reading stopped before the end of the file.
void mark_reading_incomplete();
// 1 when the layer's reading in this run was marked incomplete.
int reading_incomplete(int layer);
// How many layers of this run were marked.
int readings_incomplete();

void reading_completeness_reset();
