// Loading a .CAT description file for shapewright-batch: the name found as DOS finds it, the text
// read whole.
#include "apps/shapewright-batch/description_file.h"

#include <cstdio>

#include "platform/dos_files.h"

namespace {

bool printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

}  // namespace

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
  // Letters, digits, punctuation and the blank are the printable ASCII
  // characters; line ends, tabs, control bytes and bytes from 0x80 on are not.
  for (char& c : text)
    if (!printable(static_cast<unsigned char>(c))) c = ' ';
  return true;
}
