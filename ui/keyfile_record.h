// Keystroke files (.KEY): recording every key the reader returns, and
// playing a file back in place of the user, with its captions (135),
// pauses (137) and snapshots (136) and the pacing of each program. It owns
// the open record and playback files.
//
// A .KEY file is 16-bit little-endian words: key codes as the reader
// returned them; 134 is followed by the two motion counts, 135 by a
// NUL-terminated caption, 137 by a pause in ticks; 136 takes a snapshot.
#pragma once

enum { KEYFILE_RECORD = 0, KEYFILE_PLAY = 1, KEYFILE_PLAY_FAST = 2 };

// Starts recording (KEYFILE_RECORD, "R!") or playing back (KEYFILE_PLAY,
// "P!"; KEYFILE_PLAY_FAST, motarnex's "S!", without pauses). An empty name
// is "record.key"; ".KEY" is added to a name without extension. A file that
// cannot be opened ends the program (exit code 1).
void record_open(const char* file_name, int playing);

int keyfile_recording();
int keyfile_playing();
// The next key of the playback file after its pause, captions, pauses and
// snapshots done on the way; 0 when the file has ended (playback is over).
int keyfile_play_key();
// Writes a key the reader returns (with the motion counts after 134).
void keyfile_record_key(int code);
// A Ctrl Break during playback: leaves the graphics page, says
// "** BREAK **" and ends the program with exit code 0.
[[noreturn]] void keyfile_break_end();

// Snapshot as Print Screen takes it (the next free SCRNnnnn.PNG), with the
// text page beside it as SCRNnnnn.TXT. 1 when written.
int keyfile_snapshot();

// Closes both files (also run at exit).
void keyfile_close();
void keyfile_reset();
