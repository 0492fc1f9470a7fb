// Names from files escaped for showing.
#include "core/shown_name.h"

// Both forms share one escaping loop; a std::string cannot be built from null, hence the check.
std::string shown_name(const char* name) {
  if (!name) return std::string();
  return shown_name(std::string(name));
}

std::string shown_name(const std::string& name) {
  static const char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    // Where char is signed, byte 0xE9 would be negative and index outside HEX; unsigned gives 14
    // and 9.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c <= 0x7E) {
      out += ch;
    } else {
      out += "\\x";
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}
