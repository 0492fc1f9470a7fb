// Agreed overwrites that lose nothing: when the user agrees to overwrite a
// file, the old file is moved aside (a hidden name in its folder) so that
// the caller writes, or appends to, a new file of the name; once the write
// has succeeded the caller commits and the old copy is deleted, and when it
// failed the caller abandons and the old file is put back. Owns the table
// of overwrites in progress.
//
// A caller that never settles an overwrite loses nothing either: at exit an
// old copy whose name holds no new file is put back, and one whose name
// does is kept where it was put aside (standard error says where).
#pragma once

// Moves the existing file `name` aside for an overwrite; `owner` (may be
// null) is the buffer the name was typed into (see file_overwrite_release).
// 1 moved, -1 not possible (read-only, or the move failed): then
// file_overwrite_error() says why and nothing changed.
int file_overwrite_begin(const char* name, const void* owner);
const char* file_overwrite_error();

// The caller's write of `name` succeeded: the old copy is deleted. 1 done,
// 0 no overwrite of the name in progress (a new file, an append, a device),
// -1 the old copy could not be deleted (an error is shown; it is kept).
int file_overwrite_commit(const char* name);
// The caller's write failed or was given up: what it wrote of the name is
// removed and the old file put back. 1 put back, 0 none in progress, -1 the
// old file could not be put back (an error names where it is kept).
int file_overwrite_abandon(const char* name);
// Whether an overwrite of `name` is in progress: 1 or 0.
int file_overwrite_pending(const char* name);
// Where the old copy of `name` is kept meanwhile (a DOS name), or "".
const char* file_overwrite_kept_as(const char* name);

// The buffer `owner` now names `name` (null: none): overwrites begun for
// other names typed into that buffer are abandoned, as the caller will not
// write them.
void file_overwrite_release(const void* owner, const char* name);

// What the exit does for overwrites nobody settled (see above).
void file_overwrite_settle_all();

// Test support: every overwrite in progress abandoned, the table empty.
void file_overwrite_reset();
