// Reading a .CAT description as the editor's Load does, and finding files by
// name the way DOS does (either slash, any letter case).
#pragma once

#include <string>

// Longest description the editor holds.
constexpr int DESCRIPTION_LIMIT = 8000;

// The path with "\" as "/" and, where a component does not exist with the
// given case, the existing entry that matches it ignoring case.
std::string dos_path(const std::string& name);

// At most DESCRIPTION_LIMIT characters of the file, every character that is
// not a letter, digit, punctuation or blank turned into a space (so a file
// of several lines becomes one line). False when the file cannot be opened
// or holds no characters.
bool read_description(const std::string& path, std::string& text);
