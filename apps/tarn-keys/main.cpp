// tarn-keys: converts between keystroke files (.KEY) and readable scripts.
//   tarn-keys compile SCRIPT OUT.KEY
//   tarn-keys show IN.KEY
// Exit status 0 done, 2 bad usage, an unreadable or invalid input, or a
// failed write.
#include <cstdio>
#include <string>
#include <vector>

#include "ui/keyfile_codec.h"

namespace {

const char* const USAGE =
    "usage: tarn-keys compile SCRIPT OUT.KEY   (script to keystroke file)\n"
    "       tarn-keys show IN.KEY              (keystroke file to script, on standard output)\n";

// Appends to out, so callers pass an empty string. A read error also ends the loop, and only
// ferror tells it from the end of the file; out then holds the part read so far.
bool read_all(const char* path, std::string* out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

int compile(const char* script_path, const char* key_path) {
  std::string script;
  if (!read_all(script_path, &script)) {
    std::fprintf(stderr, "tarn-keys: cannot read \"%s\"\n", script_path);
    return 2;
  }
  std::vector<uint8_t> bytes;
  int line = 0;
  std::string error;
  // The script is compiled in full before the output is opened, because opening with "wb" empties
  // an existing file. A script with an error thus leaves an earlier .KEY untouched.
  if (!keyfile_compile(script, &bytes, &line, &error)) {
    std::fprintf(stderr, "%s:%d: %s\n", script_path, line, error.c_str());
    return 2;
  }
  FILE* f = std::fopen(key_path, "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts too. It stands before
    // the && so that the file is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) {
    std::fprintf(stderr, "tarn-keys: disk full or other error writing \"%s\"\n", key_path);
    return 2;
  }
  return 0;
}

int show(const char* key_path) {
  std::string raw;
  if (!read_all(key_path, &raw)) {
    std::fprintf(stderr, "tarn-keys: cannot read \"%s\"\n", key_path);
    return 2;
  }
  std::string script, error;
  if (!keyfile_show(std::vector<uint8_t>(raw.begin(), raw.end()), &script, &error)) {
    std::fprintf(stderr, "%s: %s\n", key_path, error.c_str());
    return 2;
  }
  std::fputs(script.c_str(), stdout);
  // Flushing here brings out a failed write, such as a full disk behind a redirection, while it
  // can still change the exit status.
  return std::fflush(stdout) == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  // argc includes the program name, hence 4 for compile and 3 for show. Without a command the
  // empty string matches neither and the usage is printed.
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "compile" && argc == 4) return compile(argv[2], argv[3]);
  if (command == "show" && argc == 3) return show(argv[2]);
  std::fputs(USAGE, stderr);
  return 2;
}
