// Excellon drill files read as CAD systems write them: the M48 ... % (or
// M95) header with units, zero format, digits, absolute or incremental
// coordinates and tool sizes; tool sizes given within the data; comment
// lines; T0. Owns what the header of the file being read said: the plotter
// definition it stood in for, and the rack positions of the file's tools.
#pragma once

#include <cstdint>

// Around the parser of each file: a fresh start, and at the end the plotter
// definition gets back what a header stood in for (a header holds for its
// own file only), and tool sizes not yet placed go to the rack.
void excellon_begin_file();
void excellon_end_file();

// M48 in NC data (the word has been read): the header up to and including
// its end line ("%" or "M95"). 1, or 0 when reading stops.
int excellon_header();
// Whether the file being read has had a header.
int excellon_header_seen();

// M71 / M72 in NC data. After a header they are the file's units (M71
// millimetres, M72 inches; the digits follow unless the header gave them)
// and 1 comes back. Before a header 0: the word keeps its meaning of message
// units, and a header without units of its own takes them.
int excellon_units_word(int64_t code);

enum { EXCELLON_LOOK_UP = -1, EXCELLON_NO_TOOL = -2 };
// A T word of NC data, its number read: the size (C), feed (F) and speed
// (S) that may follow it are read, and a tool with a size is put in the
// rack. The rack position of the tool; EXCELLON_LOOK_UP when it is looked
// up in the rack as in any NC data; EXCELLON_NO_TOOL for T0 in a file with
// a header (no tool: holes that follow are not drilled).
int excellon_tool_word(int64_t tool);

// ";" read in NC data: when it is the first character of its line (blanks
// aside) the line is a comment, skipped up to its line feed, and 1 comes
// back. Otherwise 0: the ";" ends a block.
int excellon_comment_line();

// Nanometres per inch or millimetre for a number with a decimal point in a
// file with a header (there such numbers are whole units, whatever the
// digits); 0 elsewhere.
double excellon_decimal_scale();

void excellon_reset();
