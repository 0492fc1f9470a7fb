// The work in progress file (.PWK): the whole work of the viewer in one file
// (the configuration's name, the zoom history, the viewer state record,
// every layer with its blocks and copy nodes, then the configuration, the
// loaded aperture lists and the drill rack), Save All, Restore All, the save
// question of the exit and of a restore, and the save reminder. Owns
// `work_file_name` and `last_save_time`.
#pragma once

#include <cstdint>
#include <cstdio>

#include "frame/config_record.h"

inline constexpr int WORK_CONFIG_NAME_BYTES = CONFIG_NAME_SIZE;  // section 1
inline constexpr int WORK_OLD_TAG = 1785;  // layer records of files without a tail
inline constexpr int WORK_SET_FLAGS = 11;  // lists A-J and the drill rack
inline constexpr int WORK_FILE_NAME_SIZE = 51;

extern const char* const WORK_FILE_EXTENSION;      // "PWK"
extern const char* const TXT_SAVE_WORK_QUESTION;   // "Do you want to save the work in progress?"
extern const char* const TXT_SAVE_WORK_TITLE;      // "Save work in progress to file"
extern const char* const TXT_RESTORE_WORK_TITLE;   // "Read saved work from file"
extern const char* const TXT_LOAD_WORK_CONFIG;     // "This work uses configuration \"%s\".  Load it now?"
extern const char* const TXT_SAVE_REMINDER;        // " >> SAVE ({F6}) <<"

// The file saved to or restored from last, default extension PWK.
extern char work_file_name[WORK_FILE_NAME_SIZE];
// Clock seconds of the first viewer entry, the last save or the last
// restore; -1 before any of them.
extern int64_t last_save_time;

// ---- The dialogs ----------------------------------------------------------

// Save All: the file name ("Save work in progress to file"), then the file.
// 1 saved, -1 cancelled or failed (after its message).
int save_work();
// When the OR of the edited bytes of the layers holding data is exactly 3,
// "Do you want to save the work in progress?" (Yes runs save_work, whose -1
// counts as Esc). Unless Esc, with `release_all` every layer's flags are
// cleared and its data released. -1 for Esc, else 1.
int ask_save_work(int release_all);
// Restore All: the save question (releasing every layer), the file name
// ("Read saved work from file"), then the file; the layer list is redrawn
// unless the graphics page is on. 1 restored, 0 the file could not be
// opened (nothing changed), -1 cancelled.
int restore_work();
// Called by the viewer before each key wait: when the reminder interval is
// set, the whole minutes since the last save have reached it and some
// layer's edited byte is 3, the viewer's status line with " >> SAVE ({F6})
// <<" appended. 1 when shown. The first call (the first viewer entry) only
// starts the clock.
int save_reminder_due();

// ---- Without dialogs (the batch tool, and the dialogs above) ---------------

// Writes the whole work to `path` (purging deleted data and clearing the
// edited bits 0-1 first). 1, or -1 after "disk full or other error writing
// "%s"" (what was written is removed; an old file agreed to be overwritten
// is put back).
int write_work_file(const char* path);

// What a restore took from the file.
struct work_read_report {
  int tail_taken = 0;   // the configuration, lists and rack came from the file
  int layers_read = 0;  // layer sections read whole (35 for a sound file)
};
// How a restore asks and shows: with `interactive` 0 (the batch tool) no
// question is asked (the configuration, lists and rack are not offered for
// saving, nor is a configuration named by the file loaded) and nothing is
// drawn. 1 restored (also when the file turned out damaged part way: the
// layers read so far stay, the rest are empty, after the message), 0 the
// file could not be opened or is no work file (nothing changed, after the
// message), -1 cancelled at a save question (nothing changed). `report`
// may be null.
int read_work_file(const char* path, int interactive, work_read_report* report);

// The clock in seconds (the platform's clock: virtual when headless).
int64_t work_clock_seconds();
// The OR of the edited bytes of the layers holding data.
int work_edited_state();
// Every layer's flags cleared and its data released (no question).
void release_all_layers();

// Test support: no file name, no save time.
void work_file_reset();
