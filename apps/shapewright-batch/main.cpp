// shapewright-batch compile IN.CAT OUT.CAP
// shapewright-batch render IN.CAT|IN.CAP OUT.PNG [--display N] [--window X1,Y1,X2,Y2]
// compile: compiles an aperture description as the editor does and writes
// the compiled aperture as Generate does. render: draws the shape as the
// editor's shape view does into a PNG (see render_command.h).
// compile: Exit status 0 when written, 1 when the
// description did not compile (its messages on standard error), 2 for bad
// usage or a file that cannot be read or written. A description longer than
// the editor holds is cut as Load cuts it, with a word on standard error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "aper/generator.h"
#include "apered/description_file.h"
#include "apps/shapewright-batch/render_command.h"
#include "platform/dos_files.h"
#include "core/messages.h"
#include "core/shown_name.h"

namespace {

constexpr int EXIT_WRITTEN = 0;
constexpr int EXIT_NOT_COMPILED = 1;
constexpr int EXIT_TROUBLE = 2;

const char* const TXT_DESCRIPTION_CUT =
    "\"%s\" is longer than %d characters - the rest is not read";

std::vector<std::string> shown;

void collect(int, const char* text) { shown.emplace_back(text); }

void fatal_to_stderr(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
}

// A message as the message window shows it, without the line feed or blank
// that only places it in the window.
void print_message(const std::string& text) {
  size_t start = !text.empty() && (text[0] == '\n' || text[0] == ' ') ? 1 : 0;
  std::fprintf(stderr, "%s\n", text.c_str() + start);
}

int usage() {
  std::fprintf(stderr,
               "usage: shapewright-batch compile IN.CAT OUT.CAP\n"
               "       shapewright-batch render IN.CAT|IN.CAP OUT.PNG [--display N] [--window X1,Y1,X2,Y2]\n");
  return EXIT_TROUBLE;
}

int compile_file(const std::string& in_name, const std::string& out_name) {
  std::string text;
  bool cut = false;
  if (!read_description(in_name, text, &cut)) {
    std::fprintf(stderr, TXT_READ_FAILURE, shown_name(in_name).c_str());
    std::fputc('\n', stderr);
    return EXIT_TROUBLE;
  }
  // The editor holds no more; what the rest of the file said is not lost
  // without a word. The outcome is still the compile's.
  if (cut) {
    std::fprintf(stderr, TXT_DESCRIPTION_CUT, shown_name(in_name).c_str(), DESCRIPTION_LIMIT);
    std::fputc('\n', stderr);
  }

  compile_description(text.c_str());
  if (cap_length() == 0) {
    for (const auto& message : shown) print_message(message);
    // A description that draws nothing fails without a message of its own.
    if (shown.empty()) print_message(TXT_NOTHING_LOADED);
    return EXIT_NOT_COMPILED;
  }

  std::string out_path = dos_host_path(out_name.c_str());
  std::FILE* file = dos_fopen(out_name.c_str(), "wb");
  size_t length = static_cast<size_t>(cap_length());
  bool written = file && std::fwrite(compiled_aperture(), 1, length, file) == length;
  if (file && dos_fclose(file) != 0) written = false;
  if (!written) {
    if (file && !out_path.empty()) std::remove(out_path.c_str());
    std::fprintf(stderr, TXT_WRITE_FAILURE, shown_name(out_name).c_str());
    std::fputc('\n', stderr);
    return EXIT_TROUBLE;
  }
  return EXIT_WRITTEN;
}

void print_now(int, const char* text) { print_message(text); }

}  // namespace

int main(int argc, char** argv) {
  message_sink sink{};
  sink.fatal_text = fatal_to_stderr;
  if (argc >= 2 && std::strcmp(argv[1], "render") == 0) {
    sink.show = print_now;
    message_sink_install(&sink);
    return render_command(argc - 1, argv + 1);
  }
  if (argc != 4 || std::strcmp(argv[1], "compile") != 0) return usage();
  sink.show = collect;
  message_sink_install(&sink);
  return compile_file(argv[2], argv[3]);
}
