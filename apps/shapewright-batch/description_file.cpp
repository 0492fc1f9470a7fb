#include "apps/shapewright-batch/description_file.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The entry of `dir` named `name` ignoring case, or `name` itself.
std::string match_entry(const fs::path& dir, const std::string& name) {
  std::error_code error;
  if (fs::exists(dir / name, error)) return name;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (same_ignoring_case(entry, name)) return entry;
  }
  return name;
}

bool printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

}  // namespace

std::string dos_path(const std::string& name) {
  std::string slashed = name;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  fs::path given(slashed);
  fs::path result = given.root_path();
  for (const auto& part : given.relative_path()) {
    std::string component = part.string();
    if (component.empty() || component == "." || component == "..")
      result /= component;
    else
      result /= match_entry(result, component);
  }
  return result.string();
}

bool read_description(const std::string& path, std::string& text) {
  text.clear();
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  char buffer[DESCRIPTION_LIMIT];
  size_t n = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  if (n == 0) return false;
  text.assign(buffer, n);
  // Letters, digits, punctuation and the blank are the printable ASCII
  // characters; line ends, tabs, control bytes and bytes from 0x80 on are not.
  for (char& c : text)
    if (!printable(static_cast<unsigned char>(c))) c = ' ';
  return true;
}
