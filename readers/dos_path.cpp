// DOS file names on the host.
#include "readers/dos_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

// A name that exists as given returns before any folder is scanned. Otherwise the first entry
// readdir yields that matches wins, so names differing only in case have no fixed order.
std::string dos_existing_path(const char* name) {
  std::string path = name ? name : "";
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) == 0) return path;
  size_t slash = path.find_last_of('/');
  // The folder keeps its slash, so "/X" is searched in "/" and the result is a plain join.
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string found = path;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (strcasecmp(entry->d_name, leaf.c_str()) == 0) {
        found = (slash == std::string::npos ? std::string() : folder) + entry->d_name;
        break;
      }
    }
    closedir(dir);
  }
  return found;
}

std::string dos_add_extension(const char* name, const char* extension) {
  std::string n = name ? name : "";
  if (n.empty() || !extension || !*extension) return n;
  if (n.back() == ':') n.pop_back();
  size_t slash = n.find_last_of("\\/");
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  // Looking only past the last separator keeps a folder's dot from counting: "A.B\C" with "dat"
  // gives "A.B\C.DAT", while "C." stays as it is.
  if (n.find('.', start) == std::string::npos) {
    n += '.';
    for (const char* e = extension; *e; ++e) {
      n += static_cast<char>(*e >= 'a' && *e <= 'z' ? *e - 32 : *e);
    }
  }
  return n;
}
