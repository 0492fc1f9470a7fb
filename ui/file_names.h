// File names as the user types them: default extensions, the device names,
// whether a file or a folder of the name exists. Names may be DOS names or
// host paths, with "\" or "/" between folders, and longer than DOS names;
// a result that does not fit the caller's buffer is refused, never cut.
#pragma once

#include <string>

enum {
  // Room (with the NUL) for a path typed into a prompt or picked from a
  // directory; the forms' file-name fields hold less (FILE_NAME_FIELD_SIZE).
  FILE_PATH_SIZE = 256,
};

extern const char* const TXT_NAME_TOO_LONG;  // "name too long (at most %d characters): \"%s\""

// Whether `name` is a device (PRN, LPT1-LPT4, COM1-COM4, AUX, NUL, CON,
// CLOCK$; any case, a trailing ":" ignored): 1 or 0.
int file_is_device(const char* name);

// Where the last path component starts: after the last "\", "/" or ":".
size_t file_name_component(const std::string& name);

// The name with the default extension: a trailing ":" is dropped, a device
// is left alone, and a last component without "." gets "." and the
// extension in upper case (an extension given as ".APR" counts as "APR").
// An empty name or extension leaves the name as it is.
std::string name_with_extension(const std::string& name, const char* extension);
// The name with the extension of its last component replaced (a device is
// left alone; a "." that starts the component is no extension).
std::string name_replacing_extension(const std::string& name, const char* extension);

// The same on a buffer of `size` bytes: 1 done (changed or not), -1 the
// result would not fit (the name is left as it was).
int add_extension(char* name, int size, const char* extension);
int replace_extension(char* name, int size, const char* extension);

// Whether a file of the name exists: the name is turned to upper case and a
// trailing ":" dropped; a device is no file (0); the name with the default
// extension is tried first and, when it opens, becomes the name; else the
// bare name is tried. 1 or 0. An extended name that would not fit the
// buffer is not taken.
int file_exists(char* name, int size, const char* extension);
// The string form: `name` is changed the same way.
int file_exists_name(std::string& name, const char* extension);

// -1 for an empty name or one that does not exist, 1 for a folder (or an
// entry without attributes), 0 for a plain file.
int is_directory(const char* name);

// Copies `text` into a buffer of `size` bytes: 1, or -1 with "name too long"
// shown (the buffer untouched) when it does not fit.
int file_name_store(char* buffer, int size, const std::string& text);
