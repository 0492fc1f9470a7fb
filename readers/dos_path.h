// DOS file names on the host: "\" separates folders and letter case does not
// matter. Used by the readers to open data and error files.
#pragma once

#include <string>

// The host path of an existing file named `name` (any letter case in its
// last component), or the name with "/" separators when none matches.
std::string dos_existing_path(const char* name);
// `name` with ".EXT" appended when its last component has no extension.
std::string dos_add_extension(const char* name, const char* extension);
