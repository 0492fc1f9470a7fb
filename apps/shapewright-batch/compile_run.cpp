// The run of shapewright-batch: its services, the compile of one
// description to its .CAP file, and the reset of everything it uses.
#include "apps/shapewright-batch/compile_run.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "aper/aper_library.h"
#include "aper/generator.h"
#include "apered/description_file.h"
#include "apps/shapewright-batch/render_command.h"
#include "core/core_library.h"
#include "core/messages.h"
#include "core/shown_name.h"
#include "platform/dos_files.h"
#include "platform/platform_library.h"

namespace {

const char* const TXT_DESCRIPTION_CUT =
    "\"%s\" is longer than %d characters - the rest is not read";

// The messages of the compile in force, printed only when it fails.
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

}  // namespace

int parse_compile_options(int argc, char** argv, compile_options* options) {
  if (argc != 4 || std::strcmp(argv[1], "compile") != 0) return 0;
  options->in_name = argv[2];
  options->out_name = argv[3];
  return 1;
}

void print_now(int, const char* text) { print_message(text); }

int shapewright_batch_main(int argc, char** argv) {
  // render: the messages as they come (nothing is held back for a failure).
  if (argc >= 2 && std::strcmp(argv[1], "render") == 0) {
    install_batch_services();
    message_sink sink = message_sink_current();
    sink.show = print_now;
    message_sink_set_hook(&sink);
    return render_command(argc - 1, argv + 1);
  }
  compile_options options;
  if (!parse_compile_options(argc, argv, &options)) return usage();
  install_batch_services();
  return run_compile(options);
}

std::vector<service_hook> install_batch_services() {
  std::vector<service_hook> hooks = service_hooks_of({platform_hooks(), core_hooks(), aper_hooks()});
  service_hooks_remove(hooks);
  message_sink sink{};
  sink.show = collect;
  sink.fatal_text = fatal_to_stderr;
  message_sink_set_hook(&sink);
  service_hook_installed(hooks, "message_sink_set_hook");
  return hooks;
}

void shapewright_batch_reset() {
  shown.clear();
  aper_reset();
  core_reset();
  platform_reset();
}

int run_compile(const compile_options& options) {
  const std::string& in_name = options.in_name;
  const std::string& out_name = options.out_name;
  shown.clear();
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
