// The .CAT description and .CAP files of the editor: reading a description
// as Load does, merging further descriptions into a text, writing the text
// as Save does and the compiled aperture as Generate does. The names are
// found the way DOS finds them (either slash, any letter case). Nothing here
// touches the screen; failures go through the message seam.
#include "apered/description_file.h"

#include <cstdio>

#include "core/messages.h"
#include "core/shown_name.h"
#include "platform/dos_files.h"

namespace {

bool printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

// The characters of an open file after its first ":" (all of them when it
// has none, or with `whole`), at most `limit`.
std::string file_part(std::FILE* file, bool whole, size_t limit) {
  std::string all;
  for (int c; (c = std::fgetc(file)) != EOF;) all.push_back(static_cast<char>(c));
  if (!whole) {
    const size_t colon = all.find(':');
    if (colon != std::string::npos) all.erase(0, colon + 1);
  }
  if (all.size() > limit) all.resize(limit);
  return all;
}

int write_bytes(const std::string& name, const char* mode, const void* bytes, size_t length) {
  std::FILE* file = dos_fopen(name.c_str(), mode);
  bool written = file && std::fwrite(bytes, 1, length, file) == length;
  if (file && dos_fclose(file) != 0) written = false;
  if (!written) {
    const std::string path = dos_host_path(name.c_str());
    if (file && !path.empty()) std::remove(path.c_str());
    message_error(TXT_WRITE_FAILURE, shown_name(name).c_str());
    return 0;
  }
  return 1;
}

}  // namespace

void clean_description(std::string& text) {
  // Letters, digits, punctuation and the blank are the printable ASCII
  // characters; line ends, tabs, control bytes and bytes from 0x80 on are not.
  for (char& c : text)
    if (!printable(static_cast<unsigned char>(c))) c = ' ';
}

bool read_description(const std::string& name, std::string& text, bool* cut) {
  text.clear();
  if (cut) *cut = false;
  std::FILE* file = dos_fopen(name.c_str(), "r");
  if (!file) return false;
  char buffer[DESCRIPTION_LIMIT];
  size_t n = std::fread(buffer, 1, sizeof buffer, file);
  // Blanks and line ends past the limit would only have become blanks at
  // the end of the text: nothing is lost with them.
  if (cut && n == sizeof buffer) {
    for (int c; !*cut && (c = std::fgetc(file)) != EOF;)
      *cut = printable(static_cast<unsigned char>(c)) && c != ' ';
  }
  dos_fclose(file);
  if (n == 0) return false;
  text.assign(buffer, n);
  clean_description(text);
  return true;
}

int merge_descriptions(std::string& text, const std::vector<std::string>& names, int* merge_length) {
  int merged = 0;
  if (merge_length) *merge_length = static_cast<int>(text.size());
  for (const std::string& name : names) {
    std::FILE* file = dos_fopen(name.c_str(), "r");
    if (!file) {
      message_error(TXT_READ_FAILURE, shown_name(name).c_str());
      break;
    }
    const bool into_empty = text.empty();
    // The separator only when there is room for it and for something after.
    if (!into_empty && text.back() != ';' && text.size() + 1 < static_cast<size_t>(DESCRIPTION_LIMIT))
      text.push_back(';');
    const size_t room = DESCRIPTION_LIMIT > static_cast<int>(text.size())
                            ? static_cast<size_t>(DESCRIPTION_LIMIT) - text.size()
                            : 0;
    std::string part = file_part(file, into_empty, room);
    dos_fclose(file);
    clean_description(part);
    text += part;
    if (text.empty()) {
      message_error(TXT_READ_FAILURE, shown_name(name).c_str());
      continue;
    }
    ++merged;
    if (merge_length) *merge_length = static_cast<int>(text.size());
  }
  return merged;
}

int write_description(const std::string& name, const char* text, int length) {
  return write_bytes(name, "w", text, length > 0 ? static_cast<size_t>(length) : 0);
}

int write_compiled_aperture(const std::string& name, const unsigned char* image, int length) {
  return write_bytes(name, "wb", image, length > 0 ? static_cast<size_t>(length) : 0);
}
