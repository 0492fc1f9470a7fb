// The .CAT description and .CAP files of the editor: reading a description
// as Load does, merging further descriptions into a text, writing the text
// as Save does and the compiled aperture as Generate does. The names are
// found the way DOS finds them (either slash, any letter case). Nothing here
// touches the screen; failures go through the message seam.
#pragma once

#include <string>
#include <vector>

// Longest description the editor holds.
constexpr int DESCRIPTION_LIMIT = 8000;

// At most DESCRIPTION_LIMIT characters of the file, every character that is
// not a letter, digit, punctuation or blank turned into a space (so a file
// of several lines becomes one line). *cut (when given) tells whether the
// file held more than that, other than blanks, line ends and control bytes.
// False when the file cannot be opened or holds no characters.
bool read_description(const std::string& name, std::string& text, bool* cut = nullptr);

// Every character that is not a letter, digit, punctuation or blank
// becomes a blank.
void clean_description(std::string& text);

// Merge: appends the files in order to `text` (at most DESCRIPTION_LIMIT
// characters in all). Into a text that is not empty a file brings only what
// follows its first ":" (its header is dropped; a file without ":" comes
// whole), after a ";" unless the text already ends with one; into an empty
// text a file comes whole. A file that does not open ends the merge with
// "error reading", and so does one that leaves the text empty (the next
// file is then tried). *merge_length is the text length after the last
// merged file. The number of files merged.
int merge_descriptions(std::string& text, const std::vector<std::string>& names, int* merge_length);

// Writes exactly the bytes given: 1, or 0 after "disk full or other error
// writing" (a file left half written is removed).
int write_description(const std::string& name, const char* text, int length);
int write_compiled_aperture(const std::string& name, const unsigned char* image, int length);
