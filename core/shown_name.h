// Names that came out of files (list and rack names, custom aperture file
// names held in entries, file names put into messages), made safe to show:
// a byte that is not printable ASCII could move the cursor, change colours
// or ring the bell on the screen, in a terminal or on a printer.
#pragma once

#include <string>

// `name` with every byte outside 0x20-0x7E written as "\xHH" (two upper-case
// hex digits); everything else, the backslash of DOS paths included, as it
// is. A null name gives "".
std::string shown_name(const char* name);
std::string shown_name(const std::string& name);
