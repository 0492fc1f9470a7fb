// Telling the format of a data file from its first blocks: RS-274-X Gerber
// (parameter blocks), RS-274-D Gerber (D codes, apertures from a list),
// Excellon drill data and HPGL. For the reading dialog's automatic choice
// and motarnex-batch's --format auto. Holds no state.
#pragma once

#include <cstddef>
#include <cstdint>

enum sniffed_format {
  SNIFF_UNKNOWN = 0,   // none of these (text, pictures, empty, unreadable)
  SNIFF_GERBER_X = 1,  // Gerber with parameter blocks (%FS, %AD ...)
  SNIFF_GERBER_D = 2,  // Gerber with D codes only
  SNIFF_EXCELLON = 3,  // NC drill data
  SNIFF_HPGL = 4,
};

// How much of a file is looked at.
inline constexpr size_t SNIFF_BYTES = 32 * 1024;

struct sniff_result {
  int format = SNIFF_UNKNOWN;
  int defines_tools = 0;  // Excellon: tool sizes (T<n>C<size>) in the data
  int opened = 0;         // the file could be read at all
};

// The file named (DOS names: "\" and any letter case), from its first
// SNIFF_BYTES. A file that cannot be opened is SNIFF_UNKNOWN with `opened` 0.
sniff_result sniff_file(const char* path);
// The same for bytes in memory.
sniff_result sniff_bytes(const uint8_t* bytes, size_t size);

int sniff_format(const char* path);  // sniff_file(path).format
// Whether the file is Excellon data that gives its own tool sizes.
int sniff_defines_tools(const char* path);

// "Gerber X", "Gerber D", "Excellon", "HPGL", "unknown".
const char* sniffed_format_name(int format);
// The input format that reads it (FORMAT_GERBER for both Gerbers,
// FORMAT_DRILL, FORMAT_HPGL), or -1 for SNIFF_UNKNOWN.
int sniffed_input_format(int format);
// What the reading dialog's automatic choice reads the file as: -1 when it
// cannot tell.
int sniff_input_format(const char* path);
