// Default extensions, devices and existence of the names the user types.
#include "ui/file_names.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "platform/dos_files.h"

const char* const TXT_NAME_TOO_LONG = "name too long (at most %d characters): \"%s\"";

namespace {

// Takes off a single ":" at the end, so "PRN:" becomes "PRN" and "A::" becomes "A:".
std::string without_colon(const std::string& name) {
  if (!name.empty() && name.back() == ':') return name.substr(0, name.size() - 1);
  return name;
}

std::string upper(std::string s) {
  // toupper needs a value in the range of unsigned char; a plain char above 127 may be negative.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Existence is judged by opening the file, so one that is there but cannot be opened counts as
// missing.
bool opens_for_reading(const std::string& name) {
  FILE* f = dos_fopen(name.c_str(), "r");
  if (!f) return false;
  dos_fclose(f);
  return true;
}

}  // namespace

int file_is_device(const char* name) { return name && dos_device(name) != DOS_NO_DEVICE ? 1 : 0; }

// For "C:\DATA\X.APR" the last separator is at 7 and the result is 8. A name ending in a separator
// gives its own length, an empty component.
size_t file_name_component(const std::string& name) {
  const size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? 0 : cut + 1;
}

std::string name_with_extension(const std::string& name, const char* extension) {
  if (name.empty() || !extension || !*extension) return name;
  if (*extension == '.') ++extension;
  // An extension of "." alone counts as empty, and the name goes back untouched, with its ":" if
  // it has one.
  if (!*extension) return name;
  const std::string bare = without_colon(name);
  if (file_is_device(bare.c_str())) return bare;
  // The search starts at the last component, so the dots in "..\DATA\X" do not count and an
  // extension is added. "X." already has its dot and stays as typed.
  if (bare.find('.', file_name_component(bare)) != std::string::npos) return bare;
  return bare + "." + upper(extension);
}

std::string name_replacing_extension(const std::string& name, const char* extension) {
  const std::string bare = without_colon(name);
  if (file_is_device(bare.c_str())) return bare;
  const size_t start = file_name_component(bare);
  const size_t dot = bare.rfind('.');
  std::string stem = bare;
  // A dot before the component belongs to a folder: in "A.B\FILE" the dot is at 1 and the
  // component starts at 4, so the stem stays whole.
  if (dot != std::string::npos && dot > start) stem = bare.substr(0, dot);
  return name_with_extension(stem, extension);
}

int file_name_store(char* buffer, int size, const std::string& text) {
  if (!buffer || size <= 0) return -1;
  // The NUL needs a byte too: a buffer of 13 takes at most 12 characters, the number the message
  // shows.
  if (static_cast<int>(text.size()) >= size) {
    message_error(TXT_NAME_TOO_LONG, size - 1, text.c_str());
    return -1;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 1;
}

int add_extension(char* name, int size, const char* extension) {
  if (!name || size <= 0) return -1;
  // strnlen stops the read at the end of the buffer even when it holds no NUL.
  const std::string result = name_with_extension(std::string(name, strnlen(name, static_cast<size_t>(size))), extension);
  return file_name_store(name, size, result);
}

int replace_extension(char* name, int size, const char* extension) {
  if (!name || size <= 0) return -1;
  const std::string result =
      name_replacing_extension(std::string(name, strnlen(name, static_cast<size_t>(size))), extension);
  return file_name_store(name, size, result);
}

int file_exists_name(std::string& name, const char* extension) {
  // The caller's name is changed here, before the tests, so it comes back in upper case even when
  // the answer is 0.
  name = upper(without_colon(name));
  if (name.empty() || file_is_device(name.c_str())) return 0;
  const std::string extended = name_with_extension(name, extension);
  // The two names are equal when the name has its own "." or no extension was given; then one
  // open, the one below, is enough.
  if (extended != name && opens_for_reading(extended)) {
    name = extended;
    return 1;
  }
  return opens_for_reading(name) ? 1 : 0;
}

int file_exists(char* name, int size, const char* extension) {
  if (!name || size <= 0) return 0;
  std::string s(name, strnlen(name, static_cast<size_t>(size)));
  std::string bare = upper(without_colon(s));
  std::string probe = bare;
  int found = file_exists_name(probe, extension);
  // file_exists_name works on a string and knows nothing of the buffer, so the length is checked
  // afterwards.
  if (found && static_cast<int>(probe.size()) >= size) {
    // The extended name does not fit: only the bare name can count.
    probe = bare;
    found = !file_is_device(bare.c_str()) && opens_for_reading(bare) ? 1 : 0;
  }
  std::memcpy(name, probe.c_str(), probe.size() + 1);
  return found;
}

int is_directory(const char* name) {
  if (!name || !*name) return -1;
  const int attributes = dos_get_attributes(name);
  if (attributes < 0) return -1;
  return attributes == 0 || (attributes & DOS_ATTR_DIRECTORY) ? 1 : 0;
}
