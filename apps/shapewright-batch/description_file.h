// Reading a .CAT description as the editor's Load does; the name is found the
// way DOS finds it (either slash, any letter case).
#pragma once

#include <string>

// Longest description the editor holds.
constexpr int DESCRIPTION_LIMIT = 8000;

// At most DESCRIPTION_LIMIT characters of the file, every character that is
// not a letter, digit, punctuation or blank turned into a space (so a file
// of several lines becomes one line). *cut (when given) tells whether the
// file held more than that, other than blanks, line ends and control bytes.
// False when the file cannot be opened or holds no characters.
bool read_description(const std::string& name, std::string& text, bool* cut = nullptr);
