// DOS names on the host: device names, case-insensitive path lookup and
// wildcard matching.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace {

// Translates DOS file names for the host: it recognises device names, finds the real spelling of a
// path whose case may differ, and matches wildcards. dos_resolve_path turns devices away through
// dos_device, normalises drive and separators, then walks the components, asking find_entry for
// the spelling in the folder reached so far. dos_host_path wraps that walk for callers that want a
// string. Nothing is kept between calls.
struct device_name {
  const char* name;
  int kind;
};

constexpr device_name DEVICES[] = {
    {"NUL", DOS_DEVICE_NUL},       {"CON", DOS_DEVICE_CON},       {"PRN", DOS_DEVICE_PRINTER},
    {"LPT1", DOS_DEVICE_PRINTER},  {"LPT2", DOS_DEVICE_PRINTER},  {"LPT3", DOS_DEVICE_PRINTER},
    {"LPT4", DOS_DEVICE_PRINTER},  {"AUX", DOS_DEVICE_SERIAL},    {"COM1", DOS_DEVICE_SERIAL},
    {"COM2", DOS_DEVICE_SERIAL},   {"COM3", DOS_DEVICE_SERIAL},   {"COM4", DOS_DEVICE_SERIAL},
    {"CLOCK$", DOS_DEVICE_CLOCK},
};

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Drops the drive and turns every separator into "/".
std::string host_separators(const char* name) {
  // "C:\GAMES\A.DAT" becomes "/GAMES/A.DAT", while "C:A.DAT" becomes "A.DAT", relative to the
  // current folder.
  if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') name += 2;
  std::string s(name);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

bool exists(const std::string& path, bool* is_dir = nullptr) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  if (is_dir) *is_dir = S_ISDIR(st.st_mode);
  return true;
}

// The entry of `folder` that equals `component` without case: the exact
// spelling if there is one, else the first in byte order. Empty when none.
std::string find_entry(const std::string& folder, const std::string& component, bool want_dir) {
  bool dir = false;
  // An exact match saves reading the folder. A plain file does not count when a folder is wanted,
  // so the scan may still find a folder spelled in another case.
  if (exists(folder + "/" + component, &dir) && (!want_dir || dir)) return component;
  std::string best;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, component.c_str()) != 0) continue;
      if (want_dir && !(exists(folder + "/" + e->d_name, &dir) && dir)) continue;
      // readdir promises no order, so keeping the smallest name makes the choice repeatable:
      // "README" beats "Readme".
      if (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0) best = e->d_name;
    }
    closedir(d);
  }
  return best;
}

}  // namespace

int dos_device(const char* name) {
  if (!name) return DOS_NO_DEVICE;
  const char* last = name;
  // A colon separates only as the second character: "C:CON" leaves "CON", while "LPT1:" keeps its
  // colon for the step below to remove.
  for (const char* p = name; *p; ++p)
    if (is_separator(*p) || (*p == ':' && p == name + 1)) last = p + 1;
  std::string base(last);
  if (!base.empty() && base.back() == ':') base.pop_back();
  for (const device_name& d : DEVICES)
    if (strcasecmp(base.c_str(), d.name) == 0) return d.kind;
  return DOS_NO_DEVICE;
}

// Returns 1 when the walk finds no component missing, 0 when just the last one is missing, as for
// a file about to be created, and -1 on failure. A missing folder still fills `out`; the other
// failures leave it alone.
int dos_resolve_path(const char* name, char* out, size_t size) {
  if (!name || !*name) return dos_fail(DOS_FILE_NOT_FOUND, "no file name given");
  if (dos_device(name) != DOS_NO_DEVICE)
    return dos_fail(DOS_ACCESS_DENIED, std::string("\"") + name + "\" is a device, not a file");
  const std::string path = host_separators(name);
  if (path.empty()) return dos_fail(DOS_FILE_NOT_FOUND, "no file name given");
  const bool absolute = path[0] == '/';
  std::vector<std::string> parts;
  size_t start = absolute ? 1 : 0;
  // With <= a trailing separator yields a last, empty part, so "DIR\" keeps its slash and DIR must
  // be a folder.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  std::string host = absolute ? "/" : "";
  std::string folder = absolute ? "/" : ".";
  int result = 1;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    std::string found;
    if (part.empty() || part == "." || part == "..") {
      found = part;
    } else if (result == 1) {
      found = find_entry(folder, part, !last);
      if (found.empty()) {
        result = last ? 0 : -1;
        found = part;
      }
    } else {
      // Below a missing folder nothing can be looked up, so the rest is appended as typed.
      found = part;
    }
    if (!host.empty() && host.back() != '/') host += '/';
    host += found;
    folder = host.empty() ? "." : host;
  }
  if (host.empty()) host = ".";
  if (host.size() + 1 > size) return dos_fail(DOS_PATH_NOT_FOUND, "the file name is too long");
  std::memcpy(out, host.c_str(), host.size() + 1);
  if (result == -1) {
    dos_fail(DOS_PATH_NOT_FOUND, std::string("the folder of \"") + name + "\" does not exist");
    return -1;
  }
  return result;
}

std::string dos_host_path(const char* name) {
  std::vector<char> buffer(4096);
  // A result of 0 passes too, so the path of a file that does not exist yet is returned.
  if (dos_resolve_path(name, buffer.data(), buffer.size()) < 0) return "";
  return buffer.data();
}

namespace {

bool match_from(const char* p, const char* n) {
  for (;; ++p) {
    const char pc = *p;
    if (pc == '\0') return *n == '\0';
    if (pc == '*') {
      while (p[1] == '*') ++p;
      for (const char* rest = n;; ++rest) {
        // Tries each tail of the name, the empty one last: for "A*C" and "abbc", "bbc" and "bc"
        // fail before "c" fits.
        if (match_from(p + 1, rest)) return true;
        if (*rest == '\0') return false;
      }
    }
    if (pc == '?') {
      // "?" may stand for nothing where the name's part ends, as in DOS.
      if (*n == '\0' || *n == '.') {
        if (match_from(p + 1, n)) return true;
        if (*n == '\0') return false;
      }
      ++n;
      continue;
    }
    if (std::toupper(static_cast<unsigned char>(pc)) != std::toupper(static_cast<unsigned char>(*n)))
      return false;
    ++n;
  }
}

}  // namespace

int dos_wildcard_match(const char* pattern, const char* name) {
  if (!pattern || !name) return 0;
  if (std::strcmp(pattern, "*.*") == 0) return 1;
  if (match_from(pattern, name)) return 1;
  const size_t len = std::strlen(pattern);
  // A name without a dot has an empty extension, so "README.*" matches "README" once the ".*" is
  // cut off.
  if (len >= 2 && std::strcmp(pattern + len - 2, ".*") == 0 && !std::strchr(name, '.')) {
    std::string base(pattern, len - 2);
    return match_from(base.c_str(), name) ? 1 : 0;
  }
  return 0;
}
