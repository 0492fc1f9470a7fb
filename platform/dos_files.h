// DOS file services on the host's file system: names as DOS programs use
// them, files by handle and by stdio stream, attributes, directory search
// with wildcards, the device names and the folder for temporary files. It
// owns the handle table, the searches in progress and the last error.
//
// DOS names on the host:
// - "\" and "/" both separate folders; a leading drive ("C:") is dropped, as
//   the host has one tree; "C:\X" is the absolute /X.
// - Every folder and the file are looked up without regard to letter case:
//   "BOARD.GBR" opens "board.gbr". When several names differ only in case the
//   exact spelling wins, else the first in byte order. A file that does not
//   exist yet is created with the name as given.
// - Device names (see dos_device) are devices in any folder and need no
//   file: PRN and LPT1-LPT4 print through the host's print spooler
//   (platform/dos_shell.h).
// - A read-only file (no write permission for its owner) can be neither
//   written nor deleted, whoever runs the program, as on DOS.
//
// Results follow the house rule: 1 done, 0 nothing (not found), -1 failed;
// after a failure dos_error() holds the DOS error code and dos_error_text()
// a sentence for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum dos_error_code {
  DOS_OK = 0,
  DOS_FILE_NOT_FOUND = 2,
  DOS_PATH_NOT_FOUND = 3,
  DOS_TOO_MANY_OPEN_FILES = 4,
  DOS_ACCESS_DENIED = 5,
  DOS_INVALID_HANDLE = 6,
  DOS_NO_MORE_FILES = 18,
  DOS_NOT_READY = 21,
  DOS_WRITE_FAULT = 29,
  DOS_READ_FAULT = 30,
  DOS_GENERAL_FAILURE = 31,
  DOS_DISK_FULL = 39,
  DOS_FILE_EXISTS = 80,
};
int dos_error();
const char* dos_error_text();

enum dos_attribute {
  DOS_ATTR_READ_ONLY = 0x01,
  DOS_ATTR_HIDDEN = 0x02,  // host names starting with "."
  DOS_ATTR_SYSTEM = 0x04,
  DOS_ATTR_VOLUME = 0x08,
  DOS_ATTR_DIRECTORY = 0x10,
  DOS_ATTR_ARCHIVE = 0x20,  // every plain file
};

// Devices. The name is compared without case, a trailing ":" ignored, and
// only its last path component counts ("C:\DEV\PRN" is the printer).
enum dos_device_kind {
  DOS_NO_DEVICE = 0,
  DOS_DEVICE_NUL,      // NUL: swallows writes, reads nothing
  DOS_DEVICE_CON,      // CON: the terminal (standard input and output)
  DOS_DEVICE_PRINTER,  // PRN, LPT1-LPT4: the print spooler
  DOS_DEVICE_SERIAL,   // AUX, COM1-COM4: known, but never ready
  DOS_DEVICE_CLOCK,    // CLOCK$: known, but not usable
};
int dos_device(const char* name);

// Host path of a DOS name: 1 when it names an existing file or folder, 0
// when it does not exist but its folder does (it can be created), -1 when a
// folder on the way is missing or the name is empty, a device or too long.
// `out` (of `size` bytes) receives the host path in every case but the last.
int dos_resolve_path(const char* name, char* out, size_t size);
// The same as a string (empty for -1).
std::string dos_host_path(const char* name);

// Files by handle, as the DOS handle functions. Access modes:
enum { DOS_READ = 0, DOS_WRITE = 1, DOS_READ_WRITE = 2 };
// Handle (5 and up) or -1.
int dos_open(const char* name, int access);
// Creates or truncates; read-only attribute honoured. Handle or -1.
int dos_create(const char* name, int attributes);
// Creates only when no file of the name exists (DOS_FILE_EXISTS otherwise).
int dos_create_new(const char* name, int attributes);
// Bytes read (0 at the end) or -1.
long dos_read(int handle, void* buffer, size_t count);
// Bytes written or -1; fewer than `count` when the disk is full (the error
// is then DOS_DISK_FULL), as DOS reports it.
long dos_write(int handle, const void* buffer, size_t count);
// whence 0 from the start, 1 from the current position, 2 from the end.
// New position or -1.
long dos_seek(int handle, long offset, int whence);
// 1 or -1 (for printing: also when the spooler reported an error).
int dos_close(int handle);

int dos_delete(const char* name);
int dos_rename(const char* from, const char* to);
// Attribute bits or -1.
int dos_get_attributes(const char* name);
// Only the read-only bit can be changed on the host; other bits are ignored.
int dos_set_attributes(const char* name, int attributes);
int dos_make_directory(const char* name);
int dos_remove_directory(const char* name);

// A C stream for a DOS name, with the modes of fopen ("r", "wb", "a", ...;
// no line-end translation is made). Devices: NUL, CON, PRN/LPTn as above;
// AUX and COMn fail with DOS_NOT_READY. Close with dos_fclose, which for a
// printer stream hands the text to the spooler and fails (EOF) when the
// spooler reports an error; otherwise it is fclose.
FILE* dos_fopen(const char* name, const char* mode);
int dos_fclose(FILE* stream);

// Directory search. `pattern` is a DOS name whose last component may hold
// "*" (any run of characters, dots included) and "?" (one character, or
// none before a dot or the end), matched without case; "*.*" matches every
// name and "NAME.*" also matches "NAME". Plain files are always found;
// folders ("." and ".." among them) only with DOS_ATTR_DIRECTORY in
// `attributes`, hidden files only with DOS_ATTR_HIDDEN. Names come sorted
// (byte order, ignoring case) with their host spelling.
struct dos_find_data {
  char name[256];
  uint8_t attributes;
  uint32_t size;  // bytes, at most 0xFFFFFFFF
  uint16_t date;  // DOS packing: (year - 1980) << 9 | month << 5 | day
  uint16_t time;  // hour << 11 | minute << 5 | second / 2
  int search;     // the search in progress (internal)
};
// 1 found (the first match is in *found), 0 no match, -1 the folder does
// not exist.
int dos_find_first(const char* pattern, int attributes, dos_find_data* found);
// 1 the next match is in *found, 0 no more (the search is then closed).
int dos_find_next(dos_find_data* found);
// Ends a search before its last match.
void dos_find_close(dos_find_data* found);
// Whether `name` matches `pattern` by the rules above: 1 or 0.
int dos_wildcard_match(const char* pattern, const char* name);

// The one folder for temporary files of the programs (the block store's
// swap file among them), as a host path without a trailing "/": the folder
// TMP names (a DOS name: "\", drive and any letter case), else, when TMP is
// not set, TMPDIR's (a host path), else /tmp. "" when the setting in force
// does not name an existing folder: then there is no temporary folder, as
// on DOS, and nothing is written elsewhere instead. Valid until the next call.
const char* dos_temp_dir();

// Disk and device errors that the user may want to retry (a printer that is
// not ready; a read or write that fails with EIO, a removed device, a full
// disk or a read-only medium): the installed handler is asked which of the
// allowed answers to give, and is asked again after each retry that fails.
// Without a handler the operation fails. Ignoring a device error makes a
// read give 0 bytes and a write report every byte written, as DOS does; a
// full disk and a read-only medium offer only Retry and Fail.
enum { DOS_ALLOW_RETRY = 1, DOS_ALLOW_IGNORE = 2, DOS_ALLOW_FAIL = 4 };
enum { DOS_ANSWER_IGNORE = 0, DOS_ANSWER_RETRY = 1, DOS_ANSWER_FAIL = 3 };
typedef int (*dos_critical_error_handler)(int allowed, const char* device);
dos_critical_error_handler dos_critical_error_set_hook(dos_critical_error_handler handler);
int dos_critical_error_hook_is_set();

// Test support: once `after_bytes` more bytes have been read through
// dos_read (any handle), every read fails as a device read error does: the
// critical-error handler is asked (Retry reads again and fails again), and
// without one, or on Fail, the read returns -1 with DOS_READ_FAULT. -1 turns
// the fault off. A way to make a read fail that works whoever runs the tests.
void dos_inject_read_fault(long after_bytes);
// The same for writes through dos_write: once `after_bytes` more bytes have
// been written, the disk is full (the handler may answer Retry or Fail; a
// write then reports the bytes it managed, with DOS_DISK_FULL).
void dos_inject_write_fault(long after_bytes);

// Closes every handle and search, clears the error, removes the handler and
// the injected read and write faults.
void dos_files_reset();
